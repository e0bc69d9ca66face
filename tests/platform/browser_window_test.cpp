// Which browser the page's window opens in, and how: fake browsers on PATH
// record the command line they were started with.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/browser_window.h"
#include "platform/child_process.h"
#include "platform/executable_mode.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "support/temp_folder.h"

namespace {

// Windows is told apart by its path separator at run time.
bool onWindows() { return platform::preferredSeparator() == L'\\'; }

// PATH holds only the test's folder while the test runs.
class FakeBrowsers : public ::testing::Test {
protected:
    void SetUp() override {
        if (onWindows()) GTEST_SKIP() << "Windows starts its browser through the desktop shell";
        // PATH is saved and then replaced by the temp folder, so only the fake programs installed
        // here can be found; TearDown restores it only if it was set before.
        saved_ = platform::environmentVariable("PATH");
        ASSERT_FALSE(platform::setEnvironmentVariable("PATH", folder_.path()));
    }
    void TearDown() override {
        if (saved_) (void)platform::setEnvironmentVariable("PATH", *saved_);
    }

    // A program that writes its arguments, one a line, to NAME.args.
    void install(const std::wstring& name) {
        const std::wstring script = folder_.file(name);
        const std::string record = platform::wideToUtf8Lossy(folder_.file(name + L".args"));
        // The script writes into a .part file and renames it when done, so the record only appears
        // complete and argumentsOf never reads half of it.
        writeWholeFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + ".part'\n/bin/mv '" +
                                   record + ".part' '" + record + "'\n");
        ASSERT_FALSE(platform::makeExecutable(script));
    }

    // The arguments NAME was started with; empty when it never ran.
    std::vector<std::string> argumentsOf(const std::wstring& name) {
        const std::string record = platform::wideToUtf8Lossy(folder_.file(name + L".args"));
        // Polls up to 300 times at 10 ms, about three seconds, because the fake browser may still
        // be running when openBrowserWindow returns; giving up yields an empty list.
        for (int i = 0; i < 300; ++i) {
            std::ifstream in(record);
            if (in) {
                std::vector<std::string> lines;
                for (std::string line; std::getline(in, line);) lines.push_back(line);
                return lines;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }

    TempFolder folder_;
    std::optional<std::wstring> saved_;
};

TEST_F(FakeBrowsers, AnAppWindowOfTheGivenSizeWithAPrivateProfile) {
    install(L"chromium");
    install(L"xdg-open");
    // Both chromium and xdg-open are on PATH, so finding chromium's record shows the app-window
    // browser is chosen over the desktop opener.
    ASSERT_TRUE(platform::openBrowserWindow(L"http://127.0.0.1:5000/secret/", 1000, 600));
    const auto args = argumentsOf(L"chromium");
    ASSERT_FALSE(args.empty());
    EXPECT_EQ(args[0], "--app=http://127.0.0.1:5000/secret/");
    EXPECT_NE(std::find(args.begin(), args.end(), "--window-size=1000,600"), args.end());
    const auto profile = std::find_if(args.begin(), args.end(),
                                      [](const std::string& a) { return a.rfind("--user-data-dir=", 0) == 0; });
    ASSERT_NE(profile, args.end()) << "never the player's own profile";
    // The profile argument must name a separate folder, so the user's usual profile stays
    // untouched.
    EXPECT_NE(profile->find("gearsmithy-page-profile"), std::string::npos);
}

TEST_F(FakeBrowsers, WithoutSuchABrowserTheDesktopOpensTheAddress) {
    install(L"xdg-open");
    ASSERT_TRUE(platform::openBrowserWindow(L"http://127.0.0.1:5000/secret/", 1000, 600));
    // The desktop opener receives only the address, with no window size or profile arguments.
    EXPECT_EQ(argumentsOf(L"xdg-open"), std::vector<std::string>{"http://127.0.0.1:5000/secret/"});
}

TEST_F(FakeBrowsers, WithNothingToShowItTheCallSaysSo) {
    // PATH holds only the empty temp folder, so neither a browser nor an opener can be found and
    // the call reports failure.
    EXPECT_FALSE(platform::openBrowserWindow(L"http://127.0.0.1:5000/secret/", 1000, 600));
}

}  // namespace
