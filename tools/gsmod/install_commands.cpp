// gsmod install and gsmod recover: the installation engine driven from a
// terminal, so an author can try a package on a copy of the game in one line.
#include <memory>

#include "commands.h"
#include "description/xml_data.h"
#include "errors/application_exception.h"
#include "install/game_data.h"
#include "install/install_settings.h"
#include "install/proxy_installer.h"
#include "install/run_journal.h"
#include "install/uninstall_role.h"
#include "install/uninstaller.h"
#include "platform/absolute_path.h"
#include "platform/console.h"
#include "platform/system_error.h"
#include "platform/text_encoding.h"
#include "storage/common_storage.h"

namespace gsmod {
namespace {

// Progress on standard error, one line per report that changes something.
class TerminalProgress : public IShowCompletion {
public:
    // Reports identical to the previous one are dropped, so a repeated call prints nothing.
    void report(unsigned percentage, const std::wstring& text) override {
        if (percentage == lastPercentage_ && text == lastText_) return;
        lastPercentage_ = percentage;
        lastText_ = text;
        std::string line = std::to_string(percentage) + "%";
        // Right-aligns the percentage to four characters: "7%" becomes "  7%" and "100%" stays as
        // it is.
        line = std::string(4 - std::min<size_t>(line.size(), 4), ' ') + line;
        (void)platform::writeStandardError("[" + line + "] " + utf8(text) + "\n");
    }

private:
    // Starts at 1000, outside 0 to 100, so the first report is not mistaken for a repeat.
    unsigned lastPercentage_ = 1000;
    std::wstring lastText_;
};

// A path that cannot be made absolute counts as a mistake in the call, which gives exit code 2.
std::wstring absolute(const std::wstring& path) {
    const auto full = platform::absolutePath(path);
    if (!full) throw UsageError("cannot make " + utf8(path) + " absolute: " + platform::describeError(full.error()));
    return *full;
}

// Builds a HookRecord from the settings and the game's languages, runs the named hook, then copies
// the record back into settings so that what the hook changed reaches the later steps.
bool runHook(const wchar_t* name, InstallSettings& settings) {
    HookRecord record = makeHookRecord(settings, GameDataInstance()->languages());
    const bool result = GameDataInstance()->findHook(name)->run(record);
    copyBack(record, settings);
    return result;
}

}  // namespace

int installMod(Args args) {
    constexpr const char* kUsage =
        "install SETUP --install-path DIR [--model NAME] [--manual] [--rebuild] [--language L] [--installer EXE]";
    // All options and switches are taken before expectCount, so exactly SETUP must remain.
    const auto installPath = takeOption(args, L"--install-path");
    const auto model = takeOption(args, L"--model");
    const auto language = takeOption(args, L"--language");
    const auto installer = takeOption(args, L"--installer");
    const bool manual = takeSwitch(args, L"--manual");
    const bool rebuild = takeSwitch(args, L"--rebuild");
    const uint32_t signSize = takeSignSize(args);
    expectCount(args, 1, 1, kUsage);
    if (!installPath) throw UsageError(std::string("--install-path is required: ") + kUsage);

    const std::wstring setup = absolute(args[0]);
    CommonStorage package(setup, signSize);
    // The CFG chunk is deciphered and parsed once. The default model, the flags and the proxy all
    // read from this description.
    auto description = std::make_shared<XMLData>(package.ReadDecryptedChunk(L"CFG"));

    InstallSettings settings;
    settings.installPath = absolute(*installPath);
    settings.language = language.value_or(L"en");
    // Without a choice the mod replaces the model it was made for.
    settings.modModel = model.value_or(description->GetReplaceParameter());
    // These flags go to the hooks and the installer through settings. manualMode and
    // rebuildArchives are set to kTrue or kFalse.
    settings.installFlags = {{L"manualMode", manual ? kTrue : kFalse},
                             {L"rebuildArchives", rebuild ? kTrue : kFalse},
                             {L"modID", description->GetModId()},
                             {L"modCategory", description->GetCategoryAlias()},
                             {L"modName", description->GetModName(settings.language)}};

    // Without --installer, the setup file itself is the installer.
    ProxyInstaller proxy(description, {setup, signSize, installer ? absolute(*installer) : setup});
    proxy.setProgress(std::make_shared<TerminalProgress>());
    // --manual skips the check for a game executable, so extracting works into any folder.
    if (!manual && !runHook(L"ValidateInstallSettingsHook", settings))
        throw UsageError("Cannot install the mod to an incorrect folder: no game executable in " +
                         utf8(settings.installPath));
    // Runs after validation and before any file is installed.
    runHook(L"PreInstallHook", settings);
    proxy.install(settings);
    // The installation id exists only after install, and it goes into the flags so that
    // PostInstallHook can record it.
    settings.installFlags[L"installationID"] = platform::utf8ToWideLossy(proxy.installationId());
    // The files are already in place at this point, so a failing PostInstallHook is only a warning
    // and the command still succeeds.
    try {
        runHook(L"PostInstallHook", settings);
    } catch (const ApplicationException& e) {
        printLine("warning: the installation is not recorded in the registry: " + utf8(e.text));
    }
    for (const std::string& warning : proxy.warnings()) printLine("warning: " + warning);
    // A manual run is only an extraction, so no uninstaller path is printed.
    if (manual) {
        printLine("extracted into " + utf8(settings.installPath));
    } else {
        printLine("installed into " + utf8(settings.installPath));
        printLine("uninstaller\t" + utf8(proxy.uninstallerPath()));
    }
    return 0;
}

int uninstallMod(Args args) {
    const bool force = takeSwitch(args, L"--force");
    const auto language = takeOption(args, L"--language");
    expectCount(args, 1, 1, "uninstall UNINSTALLER [--force] [--language L]");
    const std::wstring path = absolute(args[0]);
    // The game folder is read before the role runs, because the uninstall also removes the
    // uninstaller.
    const std::wstring game = install::Uninstaller(path).gameFolder();
    install::UninstallRoleOptions options;
    // silent and runningProgram are set to true and false, while force and language come from the
    // command line.
    options.silent = true;
    options.force = force;
    options.language = utf8(language.value_or(L"en"));
    options.runningProgram = false;
    options.progress = std::make_shared<TerminalProgress>();
    // GameRunning prints a hint and Declined prints nothing, and both give exit code 1. Only
    // Uninstalled reaches the success message.
    switch (install::runUninstallRole(path, options)) {
        case install::UninstallOutcome::GameRunning:
            printLine("the game is running: close it first");
            return 1;
        case install::UninstallOutcome::Declined: return 1;
        case install::UninstallOutcome::Uninstalled: break;
    }
    printLine("uninstalled from " + utf8(game));
    return 0;
}

// All three outcomes count as success, with exit code 0. Only an exception from recover gives a
// failure.
int recoverRun(Args args) {
    expectCount(args, 1, 1, "recover GAME_DIR");
    switch (install::RunJournal::recover(absolute(args[0]))) {
        case install::RunJournal::Recovery::NothingFound: printLine("nothing unfinished"); break;
        case install::RunJournal::Recovery::RolledBack: printLine("an unfinished run was undone"); break;
        case install::RunJournal::Recovery::Completed: printLine("a finished run was cleaned up"); break;
    }
    return 0;
}

}  // namespace gsmod
