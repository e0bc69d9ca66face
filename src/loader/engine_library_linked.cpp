// Builds that link the engine in take its table directly.
#include "engine/function_table.h"
#include "loader/engine_library.h"

namespace loader {

const EngineFunctionTable* loadEngine(std::string&) { return engine::functionTable(); }

}  // namespace loader
