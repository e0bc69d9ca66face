#pragma once
// The installer's command line. Without options the program shows its page
// (or, as an uninstaller, asks before it uninstalls); the options preset the
// page's choices, and --silent runs without page or boxes.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct CommandLine {
    std::optional<std::wstring> installPath;
    std::optional<std::wstring> model;
    std::optional<std::wstring> language;
    bool manual = false;
    bool rebuildArchives = false;
    bool silent = false;
    bool noBrowser = false;  // print the page's address instead of opening a browser window
    bool help = false;
};

// A command line the program does not understand; the message says why.
class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws CommandLineError for an unknown option, a missing value or an option
// given twice.
CommandLine parseCommandLine(const std::vector<std::wstring>& arguments);

// The text of --help.
std::string commandLineUsage();

// Exit codes of the program. A run with its page always ends with 0, as the
// player has seen what happened; silent runs tell their caller by the code.
enum ExitCode : int {
    kExitSuccess = 0,
    kExitFailure = 1,        // any other failure (a damaged package, a registry that cannot be written)
    kExitBadArguments = 2,   // the command line, or a setting or folder it names, is refused
    kExitGameRunning = 3,    // the game runs: nothing was changed
    kExitInstallFailed = 4,  // the installation failed and the game folder was put back as it was
    kExitUninstallFailed = 5,  // the uninstallation failed; the game folder is as it was before it
    kExitAlreadyRunning = 6,   // another copy of the program runs for this game
};

// The exit code of a silent run that failed with the error of that code.
ExitCode exitCodeFor(const std::wstring& errorName);
