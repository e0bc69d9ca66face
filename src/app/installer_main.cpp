// The installer program. Its page does not exist yet: for now it finds its
// package the way start-up will (its own tail, a backup or a package file
// beside it), decides its role and says what it found. Errors are reported
// as start-up reports them: a message box, then the help page.
#include <string>

#include "errors/application_exception.h"
#include "app/application_utilities.h"
#include "errors/error_report.h"
#include "app/runtime_configurator.h"
#include "description/xml_data.h"
#include "install/game_data.h"
#include "install/uninstall_role.h"
#include "system/system_utilities.h"
#include "platform/console.h"
#include "platform/text_encoding.h"
#include "storage/common_storage.h"

namespace {

void say(const std::string& name, const std::wstring& value) {
    platform::writeStandardError(name + "\t" + platform::wideToUtf8Lossy(value) + "\n");
}

}  // namespace

int main() {
    try {
        auto utilities = ApplicationUtilities();
        const uint32_t signSize = utilities->getPackageSignSize();
        const std::wstring package = utilities->getPackagePath();
        say("package", package);
        say("sign size", std::to_wstring(signSize));
        RuntimeConfigurator configurator(utilities);
        if (configurator.getRole() == kRoleUninstaller) {
            say("role", L"uninstaller");
            // The page for uninstalling is its boxes; the rest of start-up
            // (silent mode, the single-instance guard) comes with the presenter.
            install::UninstallRoleOptions options;
            options.runningProgram = true;
            install::runUninstallRole(SystemUtilities::getExecutablePath(), options);
            return 0;
        }
        say("role", L"installer");
        XMLData description(CommonStorage(package, signSize).ReadDecryptedChunk(L"CFG"));
        say("mod", description.GetModName(L"en") + L" (" + description.GetModId() + L")");
        platform::writeStandardError("Gearsmithy: the installer's page is not part of this build yet.\n");
    } catch (const ApplicationException& e) {
        reportError(e, GameDataInstance()->gameAlias(), std::nullopt);
    }
    return 0;
}
