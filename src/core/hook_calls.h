#pragma once
// Running a hook "if there is one": the game data's table answers an unknown
// name with std::out_of_range, which here means the step is skipped.
#include <memory>
#include <optional>
#include <string>

#include "install/game_data.h"

// The hook of that name, or null.
std::shared_ptr<IHook> optionalHook(IGameData& gameData, const std::wstring& name);

// Runs the hook on a record of the settings and copies the record's four
// fields back; the hook's answer, or nullopt when there is no such hook.
std::optional<bool> runHookIfAny(IGameData& gameData, const std::wstring& name, InstallSettings& settings);
