#pragma once
// The engine's script in the page (page_runtime.js, built into the engine).
#include <string>

namespace engine {

inline constexpr char kRuntimeScriptName[] = "engine.js";
extern const std::string kRuntimeScript;

}  // namespace engine
