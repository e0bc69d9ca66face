// Runs one automatic installation the way the installer does (no page, no
// registry hooks) and reports, besides its time, how large the undo file of
// each archive grew: it is held until the installation commits, so its size
// at the last progress report before the uninstaller is written is its peak.
//
//   install_bench SETUP GAME_DIR
#include <cstdio>
#include <string>

#include "install/installer.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "storage/repacker_storage.h"
#include "storage/undo_journal.h"

namespace {

class UndoWatcher : public IShowCompletion {
public:
    explicit UndoWatcher(std::wstring archive) : undo_(UndoJournal::PathFor(std::move(archive))) {}
    void report(unsigned, const std::wstring&) override {
        if (const auto size = platform::fileSize(undo_); size && *size > peak) peak = *size;
    }
    uint64_t peak = 0;

private:
    std::wstring undo_;
};

}  // namespace

int main(int argc, char** argv) {
    const auto args = platform::commandLineArguments(argc, argv);
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: install_bench SETUP GAME_DIR\n");
        return 2;
    }
    const std::wstring archive = args[1] + L"/models/gta3.img";
    auto watcher = std::make_shared<UndoWatcher>(archive);
    install::Installer installer(args[0], RepackerStorage::kUnsignedSignSize);
    installer.setProgress(watcher);
    InstallationContext context;
    context.packageSourcePath = context.executablePath = args[0];
    context.installPath = args[1];
    context.language = "en";
    installer.configure(context);
    installer.run();
    std::printf("undo_bytes\t%llu\n", static_cast<unsigned long long>(watcher->peak));
    std::printf("uninstaller\t%s\n", platform::wideToUtf8Lossy(installer.uninstallerPath()).c_str());
    return 0;
}
