#pragma once
// The page engine's function table, for the whole process.
#include <string>

#include "engine/engine_api.h"

namespace loader {

// Loads the engine on the first call and returns the same table afterwards;
// null with the reason when it cannot be loaded.
const EngineFunctionTable* loadEngine(std::string& reason);

// The table. When the engine cannot be loaded, the player is shown why in
// an error box and the process ends with exit code -1.
const EngineFunctionTable* engineApi();

}  // namespace loader
