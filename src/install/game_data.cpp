/*
 * Answers fixed facts about the served game, partly as literals and partly by forwarding to the
 * gamedata and template tables. The constructor registers the hooks that findHook later looks up
 * by name, and it hands an install-log edit log to gamedata. GameDataInstance builds one shared
 * instance on its first call and returns that same instance after that.
 */
#include "install/game_data.h"

#include "system/system_utilities.h"
#include "install/hooks.h"
#include "install/install_log.h"

// Each name string here is the key that findHook must be given. A misspelt name will not find its
// hook.
GameData::GameData() : hooks_(std::make_unique<HookManager>()) {
    hooks_->registerHook(L"FormatInstallSettingsHook", std::make_shared<FormatInstallSettingsHook>());
    hooks_->registerHook(L"PreInstallHook", std::make_shared<PreInstallHook>());
    hooks_->registerHook(L"OnChangeLanguageHook", std::make_shared<OnChangeLanguageHook>());
    hooks_->registerHook(L"OnChangeInstallPathHook", std::make_shared<OnChangeInstallPathHook>());
    hooks_->registerHook(L"ValidateInstallSettingsHook", std::make_shared<ValidateInstallSettingsHook>());
    hooks_->registerHook(L"PostInstallHook", std::make_shared<PostInstallHook>());
    hooks_->registerHook(L"PostUninstallHook", std::make_shared<PostUninstallHook>());
    hooks_->registerHook(L"CheckGameRunningHook", std::make_shared<CheckGameRunningHook>());
    // This runs once per GameData, so constructing a second instance sets the edit log again.
    gamedata::setEditLog(std::make_shared<InstallLogEditLog>());
}

std::vector<TemplateLanguage> GameData::languages() {
    // The order is kept as written, with "ru" first. Each display name is in its own language,
    // written as escapes.
    return {{L"ru", L"\u0420\u0423\u0421\u0421\u041A\u0418\u0419"},
            {L"pt", L"PORTUGU\u00CAS"},
            {L"es", L"ESPA\u00D1OL"},
            {L"de", L"DEUTSCHE"},
            {L"fr", L"FRAN\u00C7AIS"},
            {L"en", L"ENGLISH"}};
}

// The table depends on the current year, so it is rebuilt on every call.
TemplateStringTable GameData::templateStrings() { return templateStringTable(SystemUtilities::getCurrentYear()); }

TemplateImageNames GameData::templateImages() { return templateImageNames(); }

std::vector<gamedata::CatalogEntry> GameData::modelCatalog() { return gamedata::modelEntries(); }

std::unordered_map<std::wstring, gamedata::NamesByLanguage> GameData::modelDisplayNames() {
    return gamedata::modelDisplayNames();
}

std::unordered_map<std::wstring, gamedata::NamesByLanguage> GameData::groupNames() { return gamedata::groupNames(); }

std::wstring GameData::gameAlias() { return L"gta-san-andreas"; }

// The two names are tried in this order when the game folder is searched.
std::vector<std::wstring> GameData::gameExecutables() { return {L"gta-sa.exe", L"gta_sa.exe"}; }

std::shared_ptr<IHook> GameData::findHook(const std::wstring& name) { return hooks_->findHook(name); }

std::shared_ptr<IGameData> GameDataInstance() {
    // A function-local static is initialised once, and C++ makes that first initialisation
    // thread-safe.
    static const auto instance = std::make_shared<GameData>();
    return instance;
}
