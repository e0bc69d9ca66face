#include "errors/error_report.h"

#include "errors/help_link.h"
#include "platform/desktop.h"

void reportError(const ApplicationException& e, const std::wstring& gameAlias,
                 const std::optional<std::wstring>& modId) {
    if (!platform::showErrorBox(kErrorMessageTitle, errorMessageText(e))) return;
    platform::openLink(buildHelpLink(e.name, gameAlias, modId));
}
