// The engine DLL's one export: its function table.
#include "engine/function_table.h"

extern "C" __declspec(dllexport) const EngineFunctionTable* SciterAPI() { return engine::functionTable(); }
