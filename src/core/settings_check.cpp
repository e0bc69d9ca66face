/*
 * Judges settings the page proposes against what the presenter offers and already holds. Each rule
 * throws through refuse at the first breach. Flags are checked first for known keys and true/false
 * values, then for unchanged permissions, then for changes those permissions forbid.
 */
#include "core/settings_check.h"

#include <algorithm>

#include "errors/application_exception.h"
#include "platform/absolute_path.h"

namespace {

[[noreturn]] void refuse(const std::wstring& what) {
    throw ApplicationException(L"PresenterException", L"SETTINGS_INVALID", L"The installer does not accept these settings",
                               what);
}

bool contains(const std::vector<std::wstring>& list, const std::wstring& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// An absent flag reads as an empty string, so absent against absent matches, but absent against
// "false" does not.
std::wstring flagOf(const InstallFlags& flags, const std::wstring& key) {
    const auto it = flags.find(key);
    return it == flags.end() ? std::wstring() : it->second;
}

// A switch and the permission that lets the player change it.
struct Guarded {
    const wchar_t* flag;
    const wchar_t* permission;
};
// Each switch is paired with the permission flag that lets the player change it.
constexpr Guarded kSwitches[] = {{L"manualMode", L"canChangeManualMode"},
                                 {L"rebuildArchives", L"canChangeRebuildArchives"}};
constexpr const wchar_t* kPermissions[] = {L"canChangeModModel", L"canChangeManualMode", L"canChangeRebuildArchives"};

}  // namespace

void checkSettings(const InstallSettings& proposed, const SettingsRules& rules) {
    if (!contains(rules.languages, proposed.language)) refuse(L"language: " + proposed.language);
    if (!contains(rules.models, proposed.modModel)) refuse(L"modModel: " + proposed.modModel);
    // An install path with an embedded NUL, or one that is not absolute, is refused.
    if (proposed.installPath.find(L'\0') != std::wstring::npos || !platform::isAbsolutePath(proposed.installPath))
        refuse(L"installPath: " + proposed.installPath);

    for (const auto& [key, value] : proposed.installFlags) {
        // The five accepted keys are the three permissions and the two switches.
        const bool known = contains({std::begin(kPermissions), std::end(kPermissions)}, key) ||
                           std::any_of(std::begin(kSwitches), std::end(kSwitches),
                                       [&](const Guarded& guarded) { return key == guarded.flag; });
        if (!known) refuse(L"installFlags: " + key);
        if (value != kTrue && value != kFalse) refuse(L"installFlags: " + key + L"=" + value);
    }
    // The permissions are the installer's, not the page's to give itself.
    for (const wchar_t* permission : kPermissions)
        if (flagOf(proposed.installFlags, permission) != flagOf(rules.current.installFlags, permission))
            refuse(std::wstring(L"installFlags: ") + permission);
    // For example, with canChangeModModel off, any model other than the current one is refused,
    // even an offered one.
    if (!isSwitchOn(rules.current.installFlags, L"canChangeModModel") && proposed.modModel != rules.current.modModel)
        refuse(L"modModel: " + proposed.modModel);
    // For example, with canChangeManualMode off and manualMode currently "false", a proposal of
    // "true" is refused, naming manualMode.
    for (const Guarded& guarded : kSwitches)
        if (!isSwitchOn(rules.current.installFlags, guarded.permission) &&
            isSwitchOn(proposed.installFlags, guarded.flag) != isSwitchOn(rules.current.installFlags, guarded.flag))
            refuse(std::wstring(L"installFlags: ") + guarded.flag);
}
