// What a started program gets and what its parent learns of its end, the same
// on every platform. The children are copies of this executable playing the
// roles of support/child_roles.
#include "platform/child_process.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/system_info.h"
#include "platform/text_encoding.h"
#include "support/child_roles.h"
#include "support/temp_folder.h"

namespace {

// The children are this test program itself, started with role arguments; the executable path is
// assumed to be available.
std::wstring self() { return *platform::executablePath(); }

TEST(ChildProcess, ItsExitCodeReachesTheParent) {
    struct Case {
        std::vector<std::wstring> arguments;
        int code;
    };
    // 255 is the largest value a POSIX exit status can carry, so it checks that the whole range
    // arrives unchanged.
    const Case cases[] = {
        {childArguments(L"exit", {L"0"}), 0},
        {childArguments(L"exit", {L"1"}), 1},
        {childArguments(L"exit", {L"42"}), 42},
        {childArguments(L"exit", {L"255"}), 255},
    };
    for (const auto& c : cases) {
        platform::ChildProcess child;
        ASSERT_FALSE(child.start(self(), c.arguments));
        EXPECT_EQ(exitCodeOf(child), c.code) << c.arguments.back();
    }
}

TEST(ChildProcess, AnAbnormalEndIsNotSuccess) {
    platform::ChildProcess child;
    ASSERT_FALSE(child.start(self(), childArguments(L"abort", {})));
    // abort ends the child abnormally, yet the wait itself still succeeds and reports a nonzero
    // code.
    const auto code = child.wait();
    ASSERT_TRUE(code) << code.error().message();
    EXPECT_NE(*code, 0);
}

TEST(ChildProcess, WaitingWithoutAChildIsNoChildProcess) {
    platform::ChildProcess never;
    // A child that never started, or was already waited for, gives no_child_process, so an end can
    // be collected only once.
    EXPECT_EQ(never.wait().error(), std::errc::no_child_process);

    platform::ChildProcess once;
    ASSERT_FALSE(once.start(self(), childArguments(L"exit", {L"3"})));
    EXPECT_EQ(exitCodeOf(once), 3);
    EXPECT_EQ(once.wait().error(), std::errc::no_child_process);
}

TEST(ChildProcess, AProgramThatIsNotThereDoesNotStart) {
    TempFolder folder;
    const std::wstring cases[] = {
        folder.file(L"missing.exe"),
        folder.file(L"missing-folder") + platform::preferredSeparator() + L"program.exe",
    };
    for (const auto& program : cases) {
        platform::ChildProcess child;
        // A missing program and a missing parent folder both fail start with
        // no_such_file_or_directory, and the failed child cannot be waited for.
        EXPECT_EQ(child.start(program, {}), std::errc::no_such_file_or_directory) << platform::wideToUtf8Lossy(program);
        EXPECT_EQ(child.wait().error(), std::errc::no_child_process);
    }
}

TEST(ChildProcess, ChildrenStartedAfterASetInheritTheVariable) {
    TempFolder folder;
    // The values cover spaces, an equals sign, backslashes and the empty string, and each must
    // come back from the child byte for byte.
    const std::wstring values[] = {L"first", L"with spaces and = sign", L"C:\\Games\\GTA San Andreas", L""};
    for (const auto& value : values) {
        // The variable is set in this process before start, so the child sees it only through
        // inheritance.
        ASSERT_FALSE(platform::setEnvironmentVariable("GS_CHILD_PROCESS_TEST", value));
        platform::ChildProcess child;
        const auto arguments = childArguments(L"echo-variable", {L"GS_CHILD_PROCESS_TEST", folder.file(L"seen")});
        ASSERT_FALSE(child.start(self(), arguments));
        ASSERT_EQ(exitCodeOf(child), 0);
        const std::vector<char> seen = readWholeFile(folder.file(L"seen"));
        EXPECT_EQ(std::string(seen.begin(), seen.end()), platform::wideToUtf8Lossy(value));
    }
}

TEST(ChildProcess, AnEmptyVariableNameOrOneWithAnEqualsSignIsRefused) {
    // An empty name and a name containing '=' are both refused with invalid_argument before
    // anything is set.
    for (const char* name : {"", "GS=NAME"})
        EXPECT_EQ(platform::setEnvironmentVariable(name, L"x"), std::errc::invalid_argument) << name;
}

}  // namespace
