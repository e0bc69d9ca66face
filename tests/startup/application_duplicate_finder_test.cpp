#include "startup/application_duplicate_finder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "install/game_data.h"
#include "platform/child_process.h"
#include "platform/system_info.h"
#include "startup/command_line.h"
#include "support/child_roles.h"

namespace {

// True once `flag` is set, asked for a few seconds.
bool becomesTrue(const std::atomic<bool>& flag) {
    for (int attempt = 0; attempt < 250 && !flag; ++attempt) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return flag;
}

std::wstring builtInstaller() {
    const std::wstring self = *platform::executablePath();
    const std::string relative = GS_INSTALLER_FROM_TESTS;
    return self.substr(0, self.find_last_of(L"\\/") + 1) + std::wstring(relative.begin(), relative.end());
}

TEST(ApplicationDuplicateFinder, ALaterCopyFindsTheFirstAndAsksItToComeForward) {
    const std::wstring name = L"Gearsmithy.Test.Finder." + std::to_wstring(platform::currentProcessId());
    std::atomic<bool> asked{false};
    {
        ApplicationDuplicateFinder first(name);
        EXPECT_FALSE(first.isDuplicate());
        EXPECT_EQ(first.processId(), static_cast<int32_t>(platform::currentProcessId()));
        first.setComeForwardHandler([&] { asked = true; });

        ApplicationDuplicateFinder second(name);
        EXPECT_TRUE(second.isDuplicate());
        EXPECT_EQ(second.processId(), first.processId());
        second.askFirstCopyToComeForward();
        EXPECT_TRUE(becomesTrue(asked));
    }
    // With the first copy gone the name is free again.
    ApplicationDuplicateFinder again(name);
    EXPECT_FALSE(again.isDuplicate());
}

// The installer program, started while this process holds the game's guard,
// asks this process to come forward and exits at once, before it even looks
// for a package.
TEST(ApplicationDuplicateFinder, ASecondStartOfTheInstallerExitsAtOnce) {
    ApplicationDuplicateFinder first(ApplicationDuplicateFinder::sectionName(GameDataInstance()->gameAlias()));
    ASSERT_FALSE(first.isDuplicate());
    std::atomic<bool> asked{false};
    first.setComeForwardHandler([&] { asked = true; });
    for (const bool silent : {true, false}) {
        asked = false;
        platform::ChildProcess child;
        std::vector<std::wstring> arguments;
        if (silent) arguments.push_back(L"--silent");
        ASSERT_FALSE(child.start(builtInstaller(), arguments));
        EXPECT_EQ(exitCodeOf(child), kExitAlreadyRunning);
        EXPECT_TRUE(becomesTrue(asked));
    }
}

}  // namespace
