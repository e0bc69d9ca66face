/*
 * Implements the engine's C value functions over heap nodes that each hold an ordered JSON
 * document; an undefined value has no node at all. Every setter goes through assignJson, which
 * frees the old node, allocates a new one and takes the reported type from typeOfJson. Getters
 * either read the node through nodeOf or copy its document with valueToJson. The array and map
 * setters edit the document in place and then call retype so the stored type matches the document.
 * fillValueFunctions puts each function into the exported table.
 */
#include "engine/engine_value.h"

#include <limits>
#include <string>
#include <utility>

#include "platform/text_encoding.h"

namespace engine {
namespace {

// The heap object an EngineValue's data field points to; assignJson creates it and clearValue
// frees it.
struct Node {
    Json json;
    std::wstring wide;  // the string's characters, handed out by ValueStringData
};

// Undefined values own no node, so their data field is never read as a pointer; any other type
// carries the node's address in data.
Node* nodeOf(const EngineValue& value) {
    return value.type == ENGINE_T_UNDEFINED ? nullptr : reinterpret_cast<Node*>(static_cast<uintptr_t>(value.data));
}

// Gives a document to edit in place; a value without a node first gets one holding null, so the
// caller always receives a real reference.
Json& mutableJson(EngineValue& value) {
    if (!nodeOf(value)) assignJson(value, Json());
    return nodeOf(value)->json;
}

// The node's document was changed in place: the reported type follows it.
void retype(EngineValue& value) { value.type = typeOfJson(nodeOf(value)->json); }

// A missing key and any non-string key both give ok false; for example, a key holding the integer
// 7 gives ok false and an empty name, which callers turn into ENGINE_HV_BAD_PARAMETER.
std::string keyText(const EngineValue* key, bool& ok) {
    const Json json = key ? valueToJson(*key) : Json(Json::value_t::discarded);
    ok = json.is_string();
    return ok ? json.get<std::string>() : std::string();
}

// Writes undefined without freeing anything, so it is for fresh storage; valueClear is the call
// for a value that may own a node.
void ENGINE_CALL valueInit(EngineValue* value) {
    if (value) *value = EngineValue{ENGINE_T_UNDEFINED, 0, 0};
}

uint32_t ENGINE_CALL valueClear(EngineValue* value) {
    if (!value) return ENGINE_HV_BAD_PARAMETER;
    clearValue(*value);
    return ENGINE_HV_OK;
}

// The source document is copied out before assignJson frees the destination's old node, so the
// copy is deep and later changes to either value do not reach the other.
uint32_t ENGINE_CALL valueCopy(EngineValue* destination, const EngineValue* source) {
    if (!destination || !source) return ENGINE_HV_BAD_PARAMETER;
    if (destination == source) return ENGINE_HV_OK;
    assignJson(*destination, valueToJson(*source));
    return ENGINE_HV_OK;
}

// Copies are deep already: every value is isolated.
uint32_t ENGINE_CALL valueIsolate(EngineValue* value) { return value ? ENGINE_HV_OK : ENGINE_HV_BAD_PARAMETER; }

uint32_t ENGINE_CALL valueType(const EngineValue* value, uint32_t* type, uint32_t* units) {
    if (!value) return ENGINE_HV_BAD_PARAMETER;
    if (type) *type = value->type;
    if (units) *units = value->units;
    return ENGINE_HV_OK;
}

// The returned pointer refers to the node's wide buffer, which this call refills each time; it
// stays valid until the next call on the same value, or until the value is cleared or reassigned.
uint32_t ENGINE_CALL valueStringData(const EngineValue* value, const wchar_t** chars, uint32_t* length) {
    if (!value || !chars) return ENGINE_HV_BAD_PARAMETER;
    Node* node = nodeOf(*value);
    if (!node || !node->json.is_string()) return ENGINE_HV_INCOMPATIBLE_TYPE;
    // The conversion is lossy rather than failing, so a string value always yields characters.
    node->wide = platform::utf8ToWideLossy(node->json.get_ref<const std::string&>());
    *chars = node->wide.c_str();
    if (length) *length = static_cast<uint32_t>(node->wide.size());
    return ENGINE_HV_OK;
}

// Null chars with length zero sets the empty string; text that wideToUtf8 cannot convert is
// rejected and leaves the value unchanged. The trailing parameter is ignored.
uint32_t ENGINE_CALL valueStringDataSet(EngineValue* value, const wchar_t* chars, uint32_t length, uint32_t) {
    if (!value || (!chars && length)) return ENGINE_HV_BAD_PARAMETER;
    const auto utf8 = platform::wideToUtf8(std::wstring_view(chars ? chars : L"", length));
    if (!utf8) return ENGINE_HV_BAD_PARAMETER;
    assignJson(*value, Json(*utf8));
    return ENGINE_HV_OK;
}

// Booleans read as 1 or 0; among numbers only those typed ENGINE_T_INT are read, so a float, or an
// integer beyond 32 bits (which typeOfJson types as float), gives ENGINE_HV_INCOMPATIBLE_TYPE.
uint32_t ENGINE_CALL valueIntData(const EngineValue* value, int32_t* number) {
    if (!value || !number) return ENGINE_HV_BAD_PARAMETER;
    const Json json = valueToJson(*value);
    if (json.is_boolean()) {
        *number = json.get<bool>() ? 1 : 0;
    } else if (value->type == ENGINE_T_INT) {
        *number = json.get<int32_t>();
    } else {
        return ENGINE_HV_INCOMPATIBLE_TYPE;
    }
    return ENGINE_HV_OK;
}

// The type argument chooses the stored kind: for ENGINE_T_BOOL any nonzero number stores true, so
// 5 stores true and reads back through valueIntData as 1.
uint32_t ENGINE_CALL valueIntDataSet(EngineValue* value, int32_t number, uint32_t type, uint32_t) {
    if (!value) return ENGINE_HV_BAD_PARAMETER;
    if (type == ENGINE_T_BOOL) {
        assignJson(*value, Json(number != 0));
    } else if (type == ENGINE_T_INT) {
        assignJson(*value, Json(static_cast<int64_t>(number)));
    } else if ((type == ENGINE_T_ARRAY || type == ENGINE_T_MAP) && number == 0) {
        // The one way to make an empty array or map: elements make the others.
        assignJson(*value, type == ENGINE_T_ARRAY ? Json::array() : Json::object());
    } else {
        return ENGINE_HV_INCOMPATIBLE_TYPE;
    }
    return ENGINE_HV_OK;
}

// Integers are accepted as well as floats, since any JSON number converts to double; booleans are
// not numbers in the document and are refused.
uint32_t ENGINE_CALL valueFloatData(const EngineValue* value, double* number) {
    if (!value || !number) return ENGINE_HV_BAD_PARAMETER;
    const Json json = valueToJson(*value);
    if (!json.is_number()) return ENGINE_HV_INCOMPATIBLE_TYPE;
    *number = json.get<double>();
    return ENGINE_HV_OK;
}

uint32_t ENGINE_CALL valueFloatDataSet(EngineValue* value, double number, uint32_t type, uint32_t) {
    if (!value) return ENGINE_HV_BAD_PARAMETER;
    if (type != ENGINE_T_FLOAT) return ENGINE_HV_INCOMPATIBLE_TYPE;
    assignJson(*value, Json(number));
    return ENGINE_HV_OK;
}

// Hands out a pointer into the node's own byte vector, valid until the value is cleared or
// reassigned.
uint32_t ENGINE_CALL valueBinaryData(const EngineValue* value, const uint8_t** bytes, uint32_t* size) {
    if (!value || !bytes) return ENGINE_HV_BAD_PARAMETER;
    Node* node = nodeOf(*value);
    if (!node || !node->json.is_binary()) return ENGINE_HV_INCOMPATIBLE_TYPE;
    const auto& binary = node->json.get_binary();
    *bytes = binary.data();
    if (size) *size = static_cast<uint32_t>(binary.size());
    return ENGINE_HV_OK;
}

// Null bytes with size zero makes an empty byte array; only ENGINE_T_BYTES is accepted as the
// type.
uint32_t ENGINE_CALL valueBinaryDataSet(EngineValue* value, const uint8_t* bytes, uint32_t size, uint32_t type,
                                        uint32_t) {
    if (!value || (!bytes && size)) return ENGINE_HV_BAD_PARAMETER;
    if (type != ENGINE_T_BYTES) return ENGINE_HV_INCOMPATIBLE_TYPE;
    assignJson(*value, Json::binary(std::vector<uint8_t>(bytes, bytes + size)));
    return ENGINE_HV_OK;
}

// Undefined and null count as empty and succeed; other scalars give a count of 0 with
// ENGINE_HV_INCOMPATIBLE_TYPE.
uint32_t ENGINE_CALL valueElementsCount(const EngineValue* value, int32_t* count) {
    if (!value || !count) return ENGINE_HV_BAD_PARAMETER;
    const Node* node = nodeOf(*value);
    if (!node || !(node->json.is_array() || node->json.is_object())) {
        *count = 0;
        return node && !node->json.is_null() ? ENGINE_HV_INCOMPATIBLE_TYPE : ENGINE_HV_OK;
    }
    *count = static_cast<int32_t>(node->json.size());
    return ENGINE_HV_OK;
}

// Elements are reached by stepping n times from the start, so on a map this returns the n-th value
// in key insertion order; an n past the end is a bad parameter.
uint32_t ENGINE_CALL valueNthElementValue(const EngineValue* value, int32_t n, EngineValue* element) {
    if (!value || !element || n < 0) return ENGINE_HV_BAD_PARAMETER;
    const Node* node = nodeOf(*value);
    if (!node || !(node->json.is_array() || node->json.is_object())) return ENGINE_HV_INCOMPATIBLE_TYPE;
    if (static_cast<size_t>(n) >= node->json.size()) return ENGINE_HV_BAD_PARAMETER;
    auto it = node->json.begin();
    std::advance(it, n);
    assignJson(*element, *it);
    return ENGINE_HV_OK;
}

// On an array, sets (or appends, padding with undefined) element n; on a map,
// replaces the value of the n-th key. An undefined value becomes an array.
uint32_t ENGINE_CALL valueNthElementValueSet(EngineValue* value, int32_t n, const EngineValue* element) {
    if (!value || !element || n < 0) return ENGINE_HV_BAD_PARAMETER;
    if (value->type == ENGINE_T_UNDEFINED) assignJson(*value, Json::array());
    Json& json = mutableJson(*value);
    if (json.is_array()) {
        while (json.size() <= static_cast<size_t>(n)) json.push_back(Json(Json::value_t::discarded));
        json[static_cast<size_t>(n)] = valueToJson(*element);
    } else if (json.is_object()) {
        // A map cannot grow by index because a new entry needs a key; valueSetValueToKey adds
        // keys.
        if (static_cast<size_t>(n) >= json.size()) return ENGINE_HV_BAD_PARAMETER;
        auto it = json.begin();
        std::advance(it, n);
        *it = valueToJson(*element);
    } else {
        return ENGINE_HV_INCOMPATIBLE_TYPE;
    }
    retype(*value);
    return ENGINE_HV_OK;
}

// Keys come out as string values in insertion order; arrays have no keys and are refused.
uint32_t ENGINE_CALL valueNthElementKey(const EngineValue* value, int32_t n, EngineValue* key) {
    if (!value || !key || n < 0) return ENGINE_HV_BAD_PARAMETER;
    const Node* node = nodeOf(*value);
    if (!node || !node->json.is_object()) return ENGINE_HV_INCOMPATIBLE_TYPE;
    if (static_cast<size_t>(n) >= node->json.size()) return ENGINE_HV_BAD_PARAMETER;
    auto it = node->json.begin();
    std::advance(it, n);
    assignJson(*key, Json(it.key()));
    return ENGINE_HV_OK;
}

uint32_t ENGINE_CALL valueGetValueOfKey(const EngineValue* value, const EngineValue* key, EngineValue* element) {
    if (!value || !element) return ENGINE_HV_BAD_PARAMETER;
    bool ok = false;
    const std::string name = keyText(key, ok);
    if (!ok) return ENGINE_HV_BAD_PARAMETER;
    const Node* node = nodeOf(*value);
    if (!node || !node->json.is_object()) return ENGINE_HV_INCOMPATIBLE_TYPE;
    const auto it = node->json.find(name);
    // A missing key is not an error: the element becomes undefined and the call succeeds.
    assignJson(*element, it == node->json.end() ? Json(Json::value_t::discarded) : *it);
    return ENGINE_HV_OK;
}

// An undefined value becomes a map; keys keep the order they were first set in.
uint32_t ENGINE_CALL valueSetValueToKey(EngineValue* value, const EngineValue* key, const EngineValue* element) {
    if (!value || !element) return ENGINE_HV_BAD_PARAMETER;
    bool ok = false;
    const std::string name = keyText(key, ok);
    if (!ok) return ENGINE_HV_BAD_PARAMETER;
    if (value->type == ENGINE_T_UNDEFINED) assignJson(*value, Json::object());
    Json& json = mutableJson(*value);
    if (!json.is_object()) return ENGINE_HV_INCOMPATIBLE_TYPE;
    // Assigning to a name that already exists replaces its value in place, so that key keeps its
    // original position.
    json[name] = valueToJson(*element);
    retype(*value);
    return ENGINE_HV_OK;
}

// Converts in place: a string is left untouched, undefined becomes the text undefined, and bytes
// are refused. Everything else becomes its compact JSON text, so an array of 1 and 2 becomes [1,2]
// and null becomes null.
uint32_t ENGINE_CALL valueToString(EngineValue* value) {
    if (!value) return ENGINE_HV_BAD_PARAMETER;
    const Json json = valueToJson(*value);
    std::string text;
    if (json.is_string()) return ENGINE_HV_OK;
    if (json.is_discarded()) {
        text = "undefined";
    } else if (json.is_binary()) {
        return ENGINE_HV_INCOMPATIBLE_TYPE;
    } else {
        text = json.dump();
    }
    assignJson(*value, Json(text));
    return ENGINE_HV_OK;
}

}  // namespace

// Maps a document's top-level kind to an engine type; whole numbers are the only kind whose value
// is also checked.
uint32_t typeOfJson(const Json& json) {
    switch (json.type()) {
        case Json::value_t::discarded: return ENGINE_T_UNDEFINED;
        case Json::value_t::null: return ENGINE_T_NULL;
        case Json::value_t::boolean: return ENGINE_T_BOOL;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: {
            // The page's integers are 32-bit; larger whole numbers stay numbers.
            const auto n = json.get<int64_t>();
            // Example: the unsigned 3000000000 exceeds INT32_MAX and reports ENGINE_T_FLOAT, while
            // -5 fits and reports ENGINE_T_INT; the float type still lets valueFloatData read it.
            const bool fits = json.is_number_unsigned() ? json.get<uint64_t>() <= INT32_MAX
                                                         : n >= INT32_MIN && n <= INT32_MAX;
            return fits ? ENGINE_T_INT : ENGINE_T_FLOAT;
        }
        case Json::value_t::number_float: return ENGINE_T_FLOAT;
        case Json::value_t::string: return ENGINE_T_STRING;
        case Json::value_t::array: return ENGINE_T_ARRAY;
        case Json::value_t::object: return ENGINE_T_MAP;
        case Json::value_t::binary: return ENGINE_T_BYTES;
    }
    return ENGINE_T_UNDEFINED;
}

Json valueToJson(const EngineValue& value) {
    const Node* node = nodeOf(value);
    return node ? node->json : Json(Json::value_t::discarded);
}

// Deleting a null node does nothing, so clearing an undefined value only rewrites it; afterwards
// the value owns nothing.
void clearValue(EngineValue& value) {
    delete nodeOf(value);
    value = EngineValue{ENGINE_T_UNDEFINED, 0, 0};
}

// The old node is freed before the new one is stored, so a value never owns two nodes; a discarded
// document leaves it undefined with no node. The type is computed once here and kept until retype
// changes it.
void assignJson(EngineValue& value, Json json) {
    clearValue(value);
    if (json.is_discarded()) return;
    const uint32_t type = typeOfJson(json);
    auto* node = new Node{std::move(json), {}};
    value = EngineValue{type, 0, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(node))};
}

// Fills the value entries of the table; the table's other entries are not set here.
void fillValueFunctions(EngineFunctionTable& table) {
    table.ValueInit = valueInit;
    table.ValueClear = valueClear;
    table.ValueCopy = valueCopy;
    table.ValueIsolate = valueIsolate;
    table.ValueType = valueType;
    table.ValueStringData = valueStringData;
    table.ValueStringDataSet = valueStringDataSet;
    table.ValueIntData = valueIntData;
    table.ValueIntDataSet = valueIntDataSet;
    table.ValueFloatData = valueFloatData;
    table.ValueFloatDataSet = valueFloatDataSet;
    table.ValueBinaryData = valueBinaryData;
    table.ValueBinaryDataSet = valueBinaryDataSet;
    table.ValueElementsCount = valueElementsCount;
    table.ValueNthElementValue = valueNthElementValue;
    table.ValueNthElementValueSet = valueNthElementValueSet;
    table.ValueNthElementKey = valueNthElementKey;
    table.ValueGetValueOfKey = valueGetValueOfKey;
    table.ValueSetValueToKey = valueSetValueToKey;
    table.ValueToString = valueToString;
}

}  // namespace engine
