/*
 * Checks that parseCommandLine maps a list of wide-string arguments onto CommandLine's flags and
 * optional values. It must throw CommandLineError on anything it cannot place. exitCodeFor must
 * turn each failure name into its process exit code.
 */
#include "startup/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, ReadsEveryOption) {
    // Every flag and every valued option appears once in one list, and each value is taken from
    // the argument that follows its option.
    const CommandLine line = parseCommandLine({L"--silent", L"--install-path", L"C:\\Games\\SA", L"--model", L"cheetah",
                                               L"--manual", L"--language", L"ru", L"--rebuild-archives"});
    EXPECT_TRUE(line.silent);
    EXPECT_TRUE(line.manual);
    EXPECT_TRUE(line.rebuildArchives);
    EXPECT_FALSE(line.help);
    EXPECT_EQ(line.installPath, L"C:\\Games\\SA");
    EXPECT_EQ(line.model, L"cheetah");
    EXPECT_EQ(line.language, L"ru");

    const CommandLine none = parseCommandLine({});
    EXPECT_FALSE(none.silent || none.manual || none.rebuildArchives || none.help);
    // The three valued options are tested as booleans; with no arguments, none of them is set.
    EXPECT_FALSE(none.installPath || none.model || none.language);
    EXPECT_TRUE(parseCommandLine({L"--help"}).help);
}

TEST(CommandLine, RefusesWhatItDoesNotKnow) {
    const std::vector<std::vector<std::wstring>> refused{
        {L"--install-path"},                        // no value
        {L"--model", L"a", L"--model", L"b"},       // twice
        {L"--silent", L"--silent"},
        {L"--rebuild"},                             // gsmod's spelling, not ours
        {L"C:\\Games\\SA"},                         // a bare value
        {L"--language=ru"},
    };
    // Each list must throw: an option with no value, a repeated option, an unknown spelling, a
    // bare value with no option, and the joined name=value form. Streaming the size tells the
    // failing case apart in gtest's message.
    for (const auto& arguments : refused) EXPECT_THROW(parseCommandLine(arguments), CommandLineError) << arguments.size();
}

TEST(CommandLine, EachFailureHasItsExitCode) {
    // Several failure names share one exit code, so the table checks the grouping and not only
    // that the codes differ.
    const std::pair<const wchar_t*, ExitCode> cases[] = {
        {L"SETTINGS_INVALID", kExitBadArguments}, {L"FOLDER_INVALID", kExitBadArguments},
        {L"GAME_RUNNING", kExitGameRunning},       {L"UNINSTALL_GAME_RUNNING", kExitGameRunning},
        {L"INSTALLER_ERROR", kExitInstallFailed},
        {L"INSTALLATION_TASK_ERROR", kExitInstallFailed}, {L"UNINSTALLER_ERROR", kExitUninstallFailed},
        {L"APPLICATION_DUPLICATE", kExitAlreadyRunning}, {L"GSRC_INVALID", kExitFailure},
    };
    for (const auto& [name, code] : cases) EXPECT_EQ(exitCodeFor(name), code);
}

}  // namespace
