// The hooks that keep the record of installations in the registry, and the
// check for a running game.
#include <ctime>

#include "system/registry_utilities.h"
#include "system/system_utilities.h"
#include "install/game_data.h"
#include "install/hooks.h"

namespace {

// Returns the flag's value, or an empty string when the key is absent, so a missing key neither
// throws nor inserts an entry.
std::wstring flag(const InstallFlags& flags, const std::wstring& key) {
    const auto it = flags.find(key);
    return it == flags.end() ? std::wstring() : it->second;
}

}  // namespace

// E.g. modID "abc" with model "m" gives kModsKey + "\abc-m"; with no model it gives kModsKey +
// "\abc".
std::wstring Hooks::modKey(const InstallFlags& flags, const std::wstring& model) {
    std::wstring key = std::wstring(kModsKey) + L"\\" + flag(flags, L"modID");
    if (!model.empty()) key += L"-" + model;
    return key;
}

// Manual mode is stored as "true" only while it is on; otherwise any stored value is deleted, so a
// later read finds none. The install path is saved in both cases.
bool PreInstallHook::run(HookRecord& record) {
    if (isSwitchOn(record.installFlags, L"manualMode"))
        RegistryUtilities::setStringValue(Hooks::kGameKey, L"manual_mode", kTrue);
    else if (RegistryUtilities::valueExists(Hooks::kGameKey, L"manual_mode"))
        RegistryUtilities::deleteValue(Hooks::kGameKey, L"manual_mode");
    RegistryUtilities::setStringValue(Hooks::kGameKey, L"install_path", record.installPath);
    return true;
}

bool PostInstallHook::run(HookRecord& record) {
    if (isSwitchOn(record.installFlags, L"manualMode")) return true;
    // The key comes from the same modKey rule the uninstall hook uses, so that hook can find and
    // delete this entry.
    const std::wstring key = Hooks::modKey(record.installFlags, record.modModel);
    RegistryUtilities::setStringValue(key, L"id", flag(record.installFlags, L"modID"));
    RegistryUtilities::setStringValue(key, L"category", flag(record.installFlags, L"modCategory"));
    // Seconds since the epoch from std::time, written as decimal text.
    RegistryUtilities::setStringValue(key, L"timestamp", std::to_wstring(static_cast<long long>(std::time(nullptr))));
    RegistryUtilities::setStringValue(key, L"path", record.installPath);
    if (!record.modModel.empty()) RegistryUtilities::setStringValue(key, L"model", record.modModel);
    RegistryUtilities::setStringValue(key, L"name", flag(record.installFlags, L"modName"));
    // The installation's own identifier: its uninstaller carries the same.
    if (const std::wstring id = flag(record.installFlags, L"installationID"); !id.empty())
        RegistryUtilities::setStringValue(key, L"installation", id);
    return true;
}

bool PostUninstallHook::run(HookRecord& record) {
    // The model is read from the "model" flag, not from record.modModel; the key is deleted only
    // when it exists.
    const std::wstring key = Hooks::modKey(record.installFlags, flag(record.installFlags, L"model"));
    if (RegistryUtilities::keyExists(key)) RegistryUtilities::deleteKey(key);
    return true;
}

bool CheckGameRunningHook::run(HookRecord&) {
    // Returns true at the first executable found running; returns false when none is running or
    // the list is empty.
    for (const auto& executable : GameDataInstance()->gameExecutables())
        if (SystemUtilities::findProcess(executable) != 0) return true;
    return false;
}
