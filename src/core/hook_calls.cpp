/*
 * Turns a missing hook into null or nullopt instead of an exception, and runs a found hook on a
 * record of the settings.
 */
#include "core/hook_calls.h"

#include <stdexcept>

std::shared_ptr<IHook> optionalHook(IGameData& gameData, const std::wstring& name) {
    try {
        return gameData.findHook(name);
    } catch (const std::out_of_range&) {
        return nullptr;
    }
}

std::optional<bool> runHookIfAny(IGameData& gameData, const std::wstring& name, InstallSettings& settings) {
    const auto hook = optionalHook(gameData, name);
    if (!hook) return std::nullopt;
    HookRecord record = makeHookRecord(settings);
    const bool answer = hook->run(record);
    copyBack(record, settings);
    return answer;
}
