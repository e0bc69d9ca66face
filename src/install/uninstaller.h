#pragma once
// Undoes exactly what one installation did, all or nothing. Before anything
// changes it checks that every file still holds what the installation left
// (its digest) and every edited line is still the line it wrote: when
// another mod or the player changed something since, nothing is reverted
// unless forced. Reverts run newest first under the same run journal as an
// installation, so a failure or a kill leaves the game as it was before the
// uninstallation.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "install/progress.h"
#include "install/uninstall_record.h"

namespace install {

class PackageReader;

class Uninstaller {
public:
    // `uninstallerPath` is the uninstaller program; its package is in it or
    // beside it (".gsbak").
    explicit Uninstaller(const std::wstring& uninstallerPath);
    ~Uninstaller();

    void setProgress(std::shared_ptr<IShowCompletion> progress, std::string language);
    // Reverts even what changed since the installation, as older
    // uninstallers did.
    void setForce(bool force) { force_ = force; }

    // The game folder the uninstaller works on: the folder above its own when
    // that holds the game, else the recorded one when that does; Error
    // otherwise.
    std::wstring gameFolder() const;
    // What changed since the installation, one text per file or line; empty
    // when everything is as the installation left it.
    std::vector<std::string> changesSinceInstallation();
    // Reverts everything; failures are thrown after the game folder was put
    // back as it was. Warnings (registry record, menu entry) are kept.
    void run();
    // Removes the uninstaller's own files (program and package) and its folder
    // when that is empty; for an uninstaller other than the running program.
    // Closes the package file, so that it can be deleted; nothing is read after.
    void closePackage();
    void removeOwnFiles();

    const UninstallRecord& record() const { return record_; }
    const std::vector<std::string>& warnings() const { return warnings_; }
    const std::wstring& packagePath() const { return packagePath_; }

private:
    void report(unsigned percentage, const std::wstring& text);

    std::wstring uninstallerPath_;
    std::wstring packagePath_;
    std::unique_ptr<PackageReader> package_;
    UninstallRecord record_;
    std::shared_ptr<IShowCompletion> progress_;
    std::string language_ = "en";
    bool force_ = false;
    std::vector<std::string> warnings_;
};

}  // namespace install
