/*
 * Runs the uninstaller's role from start to end: it confirms with the user, refuses while the game
 * runs, offers to force the revert when files changed since installation, runs an Uninstaller and
 * then gets rid of the uninstaller's own files. runUninstallRole wraps the whole run, so each kind
 * of exception is written to the install log and leaves as one ApplicationException whose reason
 * is the inner failure's text. Silent runs skip every prompt, message and console, and take force
 * only from the options.
 */
#include "install/uninstall_role.h"

#include "errors/application_exception.h"
#include "errors/error.h"
#include "install/game_data.h"
#include "install/install_log.h"
#include "install/install_settings.h"
#include "install/uninstaller.h"
#include "platform/file_replacement.h"
#include "platform/message_box.h"
#include "platform/self_deletion.h"
#include "platform/sign_of_work.h"
#include "platform/text_encoding.h"

namespace install {

namespace {

// The failure is logged before throwing, so it is recorded even when the caller only shows the
// exception; the inner text becomes the exception's reason.
[[noreturn]] void failUninstall(const std::string& why) {
    InstallLog::write("Uninstallation failed: " + why);
    throw ApplicationException(L"ProxyInstallerException", L"UNINSTALLER_ERROR", L"Cannot uninstall the mod", L"",
                               platform::utf8ToWideLossy(why));
}

// Asks the game data's "CheckGameRunningHook"; a true result means the game is running.
bool gameRuns() {
    HookRecord record;
    return GameDataInstance()->findHook(L"CheckGameRunningHook")->run(record);
}

// The confirmation and the game check come before the Uninstaller is built, so a declined or
// blocked run never opens or parses the package.
UninstallOutcome run(const std::wstring& uninstallerPath, const UninstallRoleOptions& options) {
    if (!options.silent && !platform::askYesNo(L"Uninstallation", L"Uninstall the mod?"))
        return UninstallOutcome::Declined;
    if (gameRuns()) {
        if (!options.silent)
            platform::showMessage(L"Error", L"Cannot launch the uninstaller when the game is running.",
                                  platform::MessageIcon::Information);
        return UninstallOutcome::GameRunning;
    }
    Uninstaller uninstaller(uninstallerPath);
    uninstaller.setProgress(options.progress, options.language);
    bool force = options.force;
    // Only an interactive, unforced run asks. A yes turns force on, so run() reverts over the
    // listed changes instead of throwing on them; a no returns Declined with nothing changed.
    if (!force && !options.silent) {
        // A second, explicit answer is the page's and the box's force.
        const std::vector<std::string> changes = uninstaller.changesSinceInstallation();
        if (!changes.empty()) {
            std::string text = "Files of this mod were changed after it was installed, by another mod or by hand:\n";
            for (const std::string& change : changes) text += "  " + change + "\n";
            text += "\nUninstall the mod installed after this one first. Revert this mod anyway?";
            if (!platform::askYesNo(L"Uninstallation", platform::utf8ToWideLossy(text)))
                return UninstallOutcome::Declined;
            force = true;
        }
    }
    uninstaller.setForce(force);
    platform::SignOfWork console;
    if (!options.silent) (void)console.start();
    uninstaller.run();
    console.stop();
    // Warnings do not fail the uninstallation; they are only logged.
    for (const std::string& warning : uninstaller.warnings()) InstallLog::write("Warning: " + warning);
    if (!options.silent)
        platform::showMessage(L"Status", L"The uninstallation was successfully completed.",
                              platform::MessageIcon::Information);
    // A running program cannot remove its own file at once, so its deletion, and that of a
    // separate ".gsbak" package, is arranged for after exit; otherwise the files are removed now.
    // A failure to arrange it is only logged.
    if (options.runningProgram) {
        std::vector<std::wstring> files{uninstallerPath};
        if (uninstaller.packagePath() != uninstallerPath) files.push_back(uninstaller.packagePath());
        // The open package would keep POSIX from deleting it at once.
        uninstaller.closePackage();
        if (const auto error = platform::deleteAfterExit(files, platform::parentFolder(uninstallerPath)))
            InstallLog::write("The uninstaller could not arrange its own deletion");
    } else {
        uninstaller.removeOwnFiles();
    }
    return UninstallOutcome::Uninstalled;
}

}  // namespace

// Every catch branch ends in failUninstall, which never returns, so no path reaches the end
// without a value. The ApplicationException branch joins name, text, info and reason into one
// line.
UninstallOutcome runUninstallRole(const std::wstring& uninstallerPath, const UninstallRoleOptions& options) {
    try {
        return run(uninstallerPath, options);
    } catch (const ApplicationException& error) {
        failUninstall(platform::wideToUtf8Lossy(error.name + L": " + error.text + L" " + error.info + L" " + error.reason));
    } catch (const Error& error) {
        failUninstall(describeFailure(error));
    } catch (const FileException& error) {
        failUninstall(describeFailure(error));
    } catch (const std::exception& error) {
        failUninstall(error.what());
    } catch (...) {
        failUninstall("an unknown failure");
    }
}

}  // namespace install
