#pragma once
// What an uninstaller program does when it starts: asks, refuses while the
// game runs, shows a console as a sign of work, reverts the installation,
// removes its menu entry, says it is done and deletes itself. Silent runs
// ask nothing and show nothing.
#include <memory>
#include <string>

#include "install/progress.h"

namespace install {

struct UninstallRoleOptions {
    bool silent = false;        // no boxes, no console: answers come from the options
    bool force = false;         // revert also what changed since the installation
    std::string language = "en";
    bool runningProgram = true; // the uninstaller is this very program (deleted after it ends)
    std::shared_ptr<IShowCompletion> progress;
};

enum class UninstallOutcome { Uninstalled, Declined, GameRunning };

// Failures are thrown as the ApplicationException "UNINSTALLER_ERROR" with
// the inner failure as its reason; the game folder is then as it was.
UninstallOutcome runUninstallRole(const std::wstring& uninstallerPath, const UninstallRoleOptions& options);

}  // namespace install
