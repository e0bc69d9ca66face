// A running program is found by its executable's file name, letter case aside
// as Windows compares executable names.
#include "platform/processes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/child_process.h"
#include "platform/file_system.h"
#include "platform/system_info.h"
#include "platform/text_encoding.h"
#include "support/child_roles.h"
#include "support/temp_folder.h"

namespace {

uint32_t find(const std::wstring& name) {
    const auto id = platform::findProcessByExecutableName(name);
    if (!id) ADD_FAILURE() << "cannot read the process list: " << id.error().message();
    return id ? *id : 0;
}

// True once the list answers that a program of that name is `running`, asked
// for a few seconds: a process shows up a moment after it starts.
bool becomes(const std::wstring& name, bool running) {
    for (int attempt = 0; attempt < 250; ++attempt) {
        if ((find(name) != 0) == running) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(Processes, FindsThisProgram) {
    const std::wstring path = *platform::executablePath();
    const std::wstring self = path.substr(path.find_last_of(L"\\/") + 1);
    EXPECT_NE(find(self), 0u);
    EXPECT_EQ(find(L"no-such-program-" + self), 0u);
}

TEST(Processes, FindsARunningProgramByItsFileNameInAnyLetterCase) {
    TempFolder folder;
    std::random_device device;
    // Longer than the 15 characters of a Linux command name.
    const std::wstring name = L"gs-probe-process-" + std::to_wstring(device() % 1000000) + L".exe";
    ASSERT_FALSE(platform::copyFile(*platform::executablePath(), folder.file(name)));
    ASSERT_TRUE(becomes(name, false));

    platform::ChildProcess child;
    ASSERT_FALSE(child.start(folder.file(name), childArguments(L"wait-for", {folder.file(L"release")})));
    EXPECT_TRUE(becomes(name, true));
    std::wstring upper = name;
    for (auto& c : upper) c = static_cast<wchar_t>(towupper(c));
    // "GTA_SA.EXE" is the game as much as "gta_sa.exe".
    EXPECT_NE(find(upper), 0u);
    const std::wstring others[] = {L"x" + name, name.substr(1), name + L".exe", name.substr(0, name.size() - 4),
                                   name.substr(0, 15)};
    for (const auto& other : others) EXPECT_EQ(find(other), 0u) << platform::wideToUtf8Lossy(other);

    writeWholeFile(folder.file(L"release"), std::string());
    EXPECT_EQ(exitCodeOf(child), 0);
    EXPECT_TRUE(becomes(name, false));
}

// POSIX stands in for the Windows process list: a Windows program run by Wine
// shows its Windows path as its first argument and is found by its file name.
TEST(Processes, FindsAGameRunningUnderWine) {
    if (platform::executablePath()->ends_with(L".exe") || !platform::exists(L"/bin/bash"))
        GTEST_SKIP() << "native POSIX only";
    platform::ChildProcess game;
    ASSERT_FALSE(game.start(L"/bin/bash", {L"-c", L"exec -a 'C:\\Games\\Some Game\\some_game.exe' sleep 1"}));
    EXPECT_TRUE(becomes(L"some_game.exe", true));
    EXPECT_NE(find(L"SOME_GAME.EXE"), 0u);  // Windows's rule: letter case aside
    EXPECT_EQ(find(L"Some Game"), 0u);
}

}  // namespace
