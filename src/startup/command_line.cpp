/*
 * Parses the installer's arguments into a CommandLine, supplies the --help text and maps an error
 * name to an exit code. Parsing walks the list once. An option with a value takes the argument
 * after it, and a flag sets a bool; each of these may appear only once. The help switches may
 * repeat. Every failure throws CommandLineError with an English message that names the offending
 * argument.
 */
#include "startup/command_line.h"

#include "platform/text_encoding.h"

namespace {

std::string utf8(const std::wstring& text) { return platform::wideToUtf8Lossy(text); }

// Takes the argument after the option as its value and advances at past it, so the caller's loop
// skips that value. Example: for {"--model", "x"}, at 0 becomes 1 and model is "x"; the loop's
// ++at then ends the walk. The value is taken as is, even when it starts with "--".
void setOnce(std::optional<std::wstring>& option, const std::wstring& name, const std::vector<std::wstring>& arguments,
             size_t& at) {
    if (option) throw CommandLineError(utf8(name) + " is given twice");
    // at + 1 >= size means the option is the last argument and has no value after it.
    if (at + 1 >= arguments.size()) throw CommandLineError(utf8(name) + " needs a value");
    option = arguments[++at];
}

void setOnce(bool& option, const std::wstring& name) {
    if (option) throw CommandLineError(utf8(name) + " is given twice");
    option = true;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::wstring>& arguments) {
    CommandLine line;
    // at is shared with setOnce, which moves it forward over an option's value.
    for (size_t at = 0; at < arguments.size(); ++at) {
        const std::wstring& argument = arguments[at];
        if (argument == L"--install-path") setOnce(line.installPath, argument, arguments, at);
        else if (argument == L"--model") setOnce(line.model, argument, arguments, at);
        else if (argument == L"--language") setOnce(line.language, argument, arguments, at);
        else if (argument == L"--manual") setOnce(line.manual, argument);
        else if (argument == L"--rebuild-archives") setOnce(line.rebuildArchives, argument);
        else if (argument == L"--silent") setOnce(line.silent, argument);
        else if (argument == L"--no-browser") setOnce(line.noBrowser, argument);
        else if (argument == L"--help" || argument == L"-h" || argument == L"/?") line.help = true;
        else throw CommandLineError("unknown argument " + utf8(argument));
    }
    return line;
}

std::string commandLineUsage() {
    return "usage: SETUP [--install-path DIR] [--model NAME] [--manual] [--language CODE] [--rebuild-archives]\n"
           "             [--silent] [--no-browser] [--help]\n"
           "\n"
           "Without options the installer shows its page; an uninstaller asks, then removes its mod.\n"
           "  --install-path DIR   the game folder (in manual mode: the folder to extract into), absolute\n"
           "  --model NAME         the game model the mod replaces, one of the mod's own list\n"
           "  --manual             manual mode: extract the files with a README, change nothing in the game\n"
           "  --language CODE      en, ru, de, fr, es or pt\n"
           "  --rebuild-archives   rebuild the game's IMG archives after installing\n"
           "  --silent             no page and no message boxes: install at once (an uninstaller uninstalls\n"
           "                       without asking); progress on standard output, errors on standard error\n"
           "  --no-browser         print the page's address instead of opening a browser window\n"
           "\n"
           "Exit codes of silent runs: 0 done, 1 other failure, 2 bad arguments or folder, 3 the game is\n"
           "running, 4 installation failed and rolled back, 5 uninstallation failed, 6 another copy runs.\n"
           "Runs with the page end with 0, except a second copy (6).\n";
}

// Names not listed here, unknown ones included, give kExitFailure.
ExitCode exitCodeFor(const std::wstring& errorName) {
    if (errorName == L"SETTINGS_INVALID" || errorName == L"FOLDER_INVALID" || errorName == L"COMMAND_LINE_INVALID")
        return kExitBadArguments;
    if (errorName == L"GAME_RUNNING" || errorName == L"UNINSTALL_GAME_RUNNING") return kExitGameRunning;
    if (errorName == L"INSTALLER_ERROR" || errorName == L"INSTALLATION_TASK_ERROR") return kExitInstallFailed;
    if (errorName == L"UNINSTALLER_ERROR") return kExitUninstallFailed;
    if (errorName == L"APPLICATION_DUPLICATE") return kExitAlreadyRunning;
    return kExitFailure;
}
