// The hooks around the user's settings: forming them, the language choice and
// the check of the install path.
#include "errors/application_exception.h"
#include "system/registry_utilities.h"
#include "system/system_utilities.h"
#include "install/game_data.h"
#include "install/game_folder_search.h"
#include "install/hooks.h"
#include "platform/file_system.h"

namespace {

// True when any of the game's executables exists in the folder, with the name matched regardless
// of letter case.
bool holdsGame(const std::wstring& folder) {
    for (const auto& executable : GameDataInstance()->gameExecutables())
        if (platform::fileExistsIgnoringCase(folder, executable)) return true;
    return false;
}

// Only codes listed in the game data are accepted, so an unknown code leaves the language
// unchanged.
bool isOffered(const std::wstring& code) {
    for (const auto& language : GameDataInstance()->languages())
        if (language.code == code) return true;
    return false;
}

}  // namespace

// The order of steps decides the result. The system locale is tried first and a stored language
// overrides it. A stored install path wins over the Program Files default, and either gives way to
// a found game folder when it holds no game and manual mode is off.
bool FormatInstallSettingsHook::run(HookRecord& record) {
    try {
        const std::wstring locale = SystemUtilities::getSystemLanguage();
        if (isOffered(locale)) record.language = locale;
    } catch (const ApplicationException&) {
        // Without a locale the language stays as it was.
    }
    // A stored language that is not offered is ignored, which keeps the locale or the earlier
    // value.
    if (RegistryUtilities::valueExists(Hooks::kSettingsKey, L"language")) {
        const std::wstring stored = RegistryUtilities::getStringValue(Hooks::kSettingsKey, L"language");
        if (isOffered(stored)) record.language = stored;
    }
    if (RegistryUtilities::valueExists(Hooks::kGameKey, L"install_path"))
        record.installPath = RegistryUtilities::getStringValue(Hooks::kGameKey, L"install_path");
    else
        record.installPath = platform::programFilesFolder() + platform::preferredSeparator() + L"GTA San Andreas";
    if (RegistryUtilities::valueExists(Hooks::kGameKey, L"manual_mode"))
        record.installFlags[L"manualMode"] = RegistryUtilities::getStringValue(Hooks::kGameKey, L"manual_mode");
    // A first run, or a game that moved: propose where players have the game.
    // A folder for manual mode holds no game and stays as chosen.
    if (!isSwitchOn(record.installFlags, L"manualMode") && !holdsGame(record.installPath)) {
        if (const auto found = install::findGameFolder(install::gameSearchPlaces(), GameDataInstance()->gameExecutables()))
            record.installPath = *found;
    }
    // These four flags are set to true on every run, whatever was stored before.
    for (const wchar_t* flag : {L"canChangeModModel", L"canChangeManualMode", L"canChangeRebuildArchives",
                                L"rebuildArchives"})
        record.installFlags[flag] = kTrue;
    return true;
}

bool OnChangeLanguageHook::run(HookRecord& record) {
    RegistryUtilities::setStringValue(Hooks::kSettingsKey, L"language", record.language);
    return true;
}

bool OnChangeInstallPathHook::run(HookRecord& record) {
    // In manual mode an existing folder is enough; otherwise the folder must hold one of the
    // game's executables.
    if (isSwitchOn(record.installFlags, L"manualMode")) return platform::isDirectory(record.installPath);
    for (const auto& executable : GameDataInstance()->gameExecutables())
        if (platform::fileExistsIgnoringCase(record.installPath, executable)) return true;
    return false;
}

bool ValidateInstallSettingsHook::run(HookRecord& record) {
    // Validation runs the path check again through the hook registered under that name.
    return GameDataInstance()->findHook(L"OnChangeInstallPathHook")->run(record);
}
