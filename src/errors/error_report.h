#pragma once
// Shows an error outside the page: a message box, then its help page.
#include <optional>
#include <string>

#include "errors/application_exception.h"

void reportError(const ApplicationException& e, const std::wstring& gameAlias,
                 const std::optional<std::wstring>& modId);
