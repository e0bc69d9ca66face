#pragma once
// The engine's function table. The DLL build exports it as SciterAPI
// (engine_export.cpp); builds that link the engine in take it from here.
#include "engine/engine_api.h"

namespace engine {

const EngineFunctionTable* functionTable();

}  // namespace engine
