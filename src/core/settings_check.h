#pragma once
// The page is a document that runs scripts; what it hands back is checked
// before anything is written with it. The chosen model ends up in the
// uninstaller's file name, a registry key and configuration lines, the
// language in the registry, the install path decides where files go.
#include <string>
#include <vector>

#include "install/install_settings.h"

struct SettingsRules {
    std::vector<std::wstring> models;     // the models the mod may replace (its own list and its default)
    std::vector<std::wstring> languages;  // the offered language codes
    InstallSettings current;              // what the presenter holds: its permissions and present choices
};

// Throws ApplicationException "PresenterException" "SETTINGS_INVALID" naming
// the first value refused: a model or language not offered, an install path
// that is not absolute, an unknown flag or one not "true"/"false", a change
// of a permission, or a change the permissions forbid.
void checkSettings(const InstallSettings& proposed, const SettingsRules& rules);
