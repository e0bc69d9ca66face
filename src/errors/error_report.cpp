#include "errors/error_report.h"

#include "errors/help_link.h"
#include "platform/desktop.h"

void reportError(const ApplicationException& e, const std::wstring& gameAlias,
                 const std::optional<std::wstring>& modId) {
    // A box that cannot be shown leaves nothing to add a help page to.
    if (platform::showErrorBox(kErrorMessageTitle, errorMessageText(e))) return;
    platform::openLink(buildHelpLink(e.name, gameAlias, modId));
}
