#include "core/player_language.h"

#include "core/hook_calls.h"

std::wstring playerLanguage(IGameData& gameData) {
    InstallSettings settings;
    settings.language = L"en";
    try {
        if (const auto hook = optionalHook(gameData, L"FormatInstallSettingsHook")) {
            HookRecord record = makeHookRecord(settings, gameData.languages());
            hook->run(record);
            copyBack(record, settings);
        }
    } catch (...) {
        // An unreadable registry leaves English; the error being shown matters more.
    }
    return settings.language;
}

ApplicationException inLanguage(ApplicationException exception, const std::wstring& language, IGameData& gameData) {
    try {
        const auto table = gameData.templateStrings();
        const auto strings = table.find(language);
        if (strings == table.end()) return exception;
        const auto text = strings->second.find(exception.name);
        if (text != strings->second.end()) exception.text = text->second;
    } catch (...) {
        // Without the table the English text still says it.
    }
    return exception;
}
