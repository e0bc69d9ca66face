#pragma once
// The one way the program installs the mod: the user's settings become an
// installation context, an Installer runs it, and any failure becomes one
// ApplicationException ("INSTALLER_ERROR") whose reason says what went wrong.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "install/install_settings.h"
#include "install/progress.h"

class IXMLData;

// Where the package is and what the running program is.
struct PackageLocation {
    std::wstring packagePath;     // the file holding the package
    uint32_t signSize = 0;        // to open it with
    std::wstring executablePath;  // the installer program
};

class IProxyInstaller {
public:
    virtual ~IProxyInstaller() = default;
    virtual bool install(InstallSettings& settings) = 0;
};

class ProxyInstaller : public IProxyInstaller {
public:
    ProxyInstaller(std::shared_ptr<IXMLData> description, PackageLocation location);

    void setProgress(std::shared_ptr<IShowCompletion> progress) { progress_ = std::move(progress); }
    // True on success; every failure is thrown as the ApplicationException
    // "INSTALLER_ERROR" with the inner failure as its reason.
    bool install(InstallSettings& settings) override;

    // After a successful automatic installation.
    const std::wstring& uninstallerPath() const { return uninstallerPath_; }
    const std::string& installationId() const { return installationId_; }
    const std::vector<std::string>& warnings() const { return warnings_; }

private:
    std::shared_ptr<IXMLData> description_;
    PackageLocation location_;
    std::shared_ptr<IShowCompletion> progress_;
    std::wstring uninstallerPath_;
    std::string installationId_;
    std::vector<std::string> warnings_;
};
