#pragma once
// Engine values as the engine keeps them: a JSON document with byte arrays as
// binary and "undefined" as nlohmann's discarded value. An EngineValue that is
// not undefined owns one heap node holding such a document.
#include <nlohmann/json.hpp>

#include "engine/engine_api.h"

namespace engine {

using Json = nlohmann::ordered_json;

// The value's document; undefined reads as discarded.
Json valueToJson(const EngineValue& value);

// Replaces what `value` held by `json` (discarded makes it undefined).
void assignJson(EngineValue& value, Json json);

// Gives back what `value` held; it is undefined afterwards.
void clearValue(EngineValue& value);

// The type an EngineValue of this document reports.
uint32_t typeOfJson(const Json& json);

// The C table's value functions.
void fillValueFunctions(EngineFunctionTable& table);

}  // namespace engine
