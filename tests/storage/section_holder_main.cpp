// A second process for the named-section tests.
//   gs_section_holder NAME FOLDER read
//       opens the section and writes "<existed>\n<text as UTF-8>" to FOLDER/seen
//   gs_section_holder NAME FOLDER hold TEXT exit|vanish
//       opens the section, writes TEXT, reports like "read" to FOLDER/ready, and
//       waits until FOLDER/release exists; then ends normally ("exit") or
//       vanishes without any clean-up, as a crash would ("vanish").
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "storage/named_shared_memory_storage.h"
#include "support/temp_folder.h"

namespace {

void report(NamedSharedMemoryStorage& section, const std::wstring& file) {
    const std::string text = std::string(section.ExistedBefore() ? "1" : "0") + "\n" +
                             platform::wideToUtf8Lossy(section.ReadText());
    // Written under another name first, so that the test never reads half a report.
    writeWholeFile(file + L".part", text);
    (void)platform::renameReplacing(file + L".part", file);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::wstring> args = platform::commandLineArguments(argc, argv);
    if (args.size() < 3) return 2;
    const std::wstring folder = args[1] + platform::preferredSeparator();
    try {
        NamedSharedMemoryStorage section(args[0]);
        if (args[2] == L"read" && args.size() == 3) {
            report(section, folder + L"seen");
            return 0;
        }
        if (args[2] != L"hold" || args.size() != 5) return 2;
        section.WriteText(args[3]);
        report(section, folder + L"ready");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!platform::exists(folder + L"release")) {
            if (std::chrono::steady_clock::now() > deadline) return 3;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (args[4] == L"vanish") std::_Exit(0);
        return 0;
    } catch (...) {
        return 4;
    }
}
