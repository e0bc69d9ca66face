/*
 * Adapts the installation engine to the application's installer interface. install builds an
 * InstallationContext from the stored package location and the caller's settings, then runs one
 * Installer. On success it keeps that installer's uninstaller path, installation id and warnings.
 * Every failure, whatever its type, is logged and rethrown as a single ApplicationException.
 */
#include "install/proxy_installer.h"

#include "description/i_xml_data.h"
#include "errors/application_exception.h"
#include "errors/error.h"
#include "install/install_log.h"
#include "install/installer.h"
#include "platform/text_encoding.h"

namespace {

// Logs the reason before throwing, so the log keeps it even when the caller shows only the generic
// message.
[[noreturn]] void failInstall(const std::string& why) {
    InstallLog::write("Installation failed: " + why);
    throw ApplicationException(L"ProxyInstallerException", L"INSTALLER_ERROR", L"Cannot install the mod", L"",
                               platform::utf8ToWideLossy(why));
}

}  // namespace

ProxyInstaller::ProxyInstaller(std::shared_ptr<IXMLData> description, PackageLocation location)
    : description_(std::move(description)), location_(std::move(location)) {}

bool ProxyInstaller::install(InstallSettings& settings) {
    try {
        InstallationContext context;
        context.packageSourcePath = location_.packagePath;
        context.installPath = settings.installPath;
        context.executablePath = location_.executablePath;
        context.language = platform::wideToUtf8Lossy(settings.language);
        // Both mode switches are looked up in the install flags by name.
        context.manualMode = isSwitchOn(settings.installFlags, L"manualMode");
        context.rebuildArchives = isSwitchOn(settings.installFlags, L"rebuildArchives");
        context.modNameEnglish = description_->GetModName(L"en");
        context.modModel = settings.modModel;

        install::Installer installer(location_.packagePath, location_.signSize);
        // A null progress_ leaves the installer silent.
        installer.setProgress(progress_);
        installer.configure(context);
        // A false return is treated as a failure, the same as a thrown one.
        if (!installer.run()) failInstall("The installation did not finish");
        uninstallerPath_ = installer.uninstallerPath();
        installationId_ = installer.installationId();
        warnings_ = installer.warnings();
        for (const std::string& warning : warnings_) InstallLog::write("Warning: " + warning);
        return true;
    } catch (const ApplicationException& error) {
        // An ApplicationException from inside is flattened into one message and rethrown as the
        // proxy's own exception. The new throw comes from a handler, so the later catch clauses of
        // this try do not catch it again.
        failInstall(platform::wideToUtf8Lossy(error.name + L": " + error.text + L" " + error.info + L" " + error.reason));
    } catch (const Error& error) {
        failInstall(describeFailure(error));
    } catch (const FileException& error) {
        failInstall(describeFailure(error));
    } catch (const CryptographyException& error) {
        failInstall(describeFailure(error));
    } catch (const PathException& error) {
        failInstall(describeFailure(error));
    } catch (const std::exception& error) {
        // Catch clauses are tried in order, so the general std::exception clause and the catch-all
        // come last.
        failInstall(error.what());
    } catch (...) {
        failInstall("an unknown failure");
    }
}
