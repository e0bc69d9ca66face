// The console shown while a job runs, and the questions and messages for the
// user, which tests and silent runs answer without a person.
#include <gtest/gtest.h>

#include <optional>

#include "platform/child_process.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/sign_of_work.h"

namespace {

bool onWindows() { return platform::preferredSeparator() == L'\\'; }

class Variables {
public:
    // Sets each variable for the object's lifetime after saving its old value. A failed set is
    // reported as a test failure but does not stop the remaining sets.
    Variables(std::initializer_list<std::pair<const char*, const wchar_t*>> values) {
        for (const auto& [name, value] : values) {
            saved_.emplace_back(name, platform::environmentVariable(name));
            if (platform::setEnvironmentVariable(name, value)) ADD_FAILURE() << "cannot set " << name;
        }
    }
    ~Variables() {
        // A variable that had no value is restored as the empty string, because value_or supplies
        // L"".
        for (const auto& [name, value] : saved_) (void)platform::setEnvironmentVariable(name, value.value_or(L""));
    }
    Variables(const Variables&) = delete;
    Variables& operator=(const Variables&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::wstring>>> saved_;
};

// start succeeds on every platform, but the sign only shows as running on Windows. A second start
// while running still succeeds, stop may be called twice, and the sign can be started again.
TEST(SignOfWork, RunsOnWindowsUntilStoppedAndIsNothingElsewhere) {
    platform::SignOfWork sign;
    EXPECT_FALSE(sign.running());
    ASSERT_FALSE(sign.start());
    EXPECT_EQ(sign.running(), onWindows());
    EXPECT_FALSE(sign.start());  // again while it runs
    sign.stop();
    EXPECT_FALSE(sign.running());
    sign.stop();
    ASSERT_FALSE(sign.start());
    EXPECT_EQ(sign.running(), onWindows());
}  // the destructor ends the second one

TEST(MessageBox, WithoutDialogsTheAnswerComesFromTheEnvironment) {
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"yes", true}, {L"YES", true}, {L"Yes", true}, {L"no", false}, {L"", false}, {L"y", false}, {L"yes ", false},
    };
    for (const auto& [answer, expected] : cases) {
        // Each case has its own Variables, so the variables are restored before the next case sets
        // them.
        Variables variables{{"GS_NO_DIALOGS", L"1"}, {"GS_ANSWER", answer}};
        EXPECT_EQ(platform::askYesNo(L"Uninstallation", L"Uninstall the mod?"), expected)
            << "GS_ANSWER=" << std::string(answer, answer + wcslen(answer));
    }
}

TEST(MessageBox, WithoutDialogsMessagesGoToStandardError) {
    Variables variables{{"GS_NO_DIALOGS", L"1"}};
    const std::pair<platform::MessageIcon, std::string> cases[] = {
        {platform::MessageIcon::Information, "information: Status: The uninstallation was successfully completed.\n"},
        {platform::MessageIcon::Warning, "warning: Status: The uninstallation was successfully completed.\n"},
        {platform::MessageIcon::Error, "error: Status: The uninstallation was successfully completed.\n"},
    };
    for (const auto& [icon, expected] : cases) {
        // Standard error is captured for each icon separately, and each message must be one line:
        // icon name, title, then text.
        testing::internal::CaptureStderr();
        platform::showMessage(L"Status", L"The uninstallation was successfully completed.", icon);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
    }
}

}  // namespace
