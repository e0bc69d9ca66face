// Files handed over for deletion after the program ends are gone soon after
// (at once on POSIX, through the batch file on Windows), the emptied folder
// with them; a path with blanks and a percent sign is quoted rightly.
#include "platform/self_deletion.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/file_system.h"
#include "support/temp_folder.h"

namespace {

TEST(SelfDeletion, FilesAndTheirEmptiedFolderGo) {
    TempFolder folder;
    const std::wstring inner = folder.file(L"uninstallers 100% sure");
    ASSERT_FALSE(platform::createDirectory(inner));
    const std::wstring sep(1, platform::preferredSeparator());
    const std::vector<std::wstring> files = {inner + sep + L"uninstall-[cheetah]-setup.exe",
                                             inner + sep + L"uninstall-[cheetah]-setup.gsbak"};
    for (const auto& file : files) writeWholeFile(file, std::string("x"));
    ASSERT_FALSE(platform::deleteAfterExit(files, inner));
    // Windows runs the batch file on its own: give it a while.
    for (int i = 0; i < 100 && platform::exists(inner); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (const auto& file : files) EXPECT_FALSE(platform::exists(file));
    EXPECT_FALSE(platform::exists(inner));
}

}  // namespace
