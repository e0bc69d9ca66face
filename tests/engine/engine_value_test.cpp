// Engine values through the function table, as the view builds and walks them.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "engine/engine_value.h"
#include "engine/function_table.h"

using engine::Json;

namespace {


// Wraps one EngineValue for the test's lifetime: the constructor initialises it through the
// function table and the destructor clears it. Copying is deleted so no two wrappers clear the
// same value. The api reference is bound once, and tests reach the table through any wrapper's
// api.
struct Value {
    EngineValue v;
    const EngineFunctionTable& api = *engine::functionTable();
    Value() { api.ValueInit(&v); }
    ~Value() { api.ValueClear(&v); }
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;
    // ValueType is asked only for the type, with nullptr for its third output, and the result is
    // returned as a plain number for comparisons.
    uint32_t type() const {
        uint32_t t = 99;
        api.ValueType(&v, &t, nullptr);
        return t;
    }
    // Reads through ValueStringData with the returned length rather than up to a NUL, so embedded
    // zeros survive. A null pointer yields an empty string, and a non-OK status fails the calling
    // test without aborting it.
    std::wstring string() const {
        const wchar_t* chars = nullptr;
        uint32_t length = 0;
        EXPECT_EQ(api.ValueStringData(&v, &chars, &length), ENGINE_HV_OK);
        return chars ? std::wstring(chars, length) : std::wstring();
    }
};

TEST(EngineValue, ScalarsKeepTheirTypes) {
    Value text, flag, number, real, bytes;
    // The explicit length of 14 keeps the embedded NUL and everything after it. Without it, the
    // literal would stop after "a".
    const std::wstring chars(L"a\0b Установить", 14);
    ASSERT_EQ(text.api.ValueStringDataSet(&text.v, chars.data(), static_cast<uint32_t>(chars.size()), 0),
              ENGINE_HV_OK);
    ASSERT_EQ(flag.api.ValueIntDataSet(&flag.v, 1, ENGINE_T_BOOL, 0), ENGINE_HV_OK);
    ASSERT_EQ(number.api.ValueIntDataSet(&number.v, -42, ENGINE_T_INT, 0), ENGINE_HV_OK);
    ASSERT_EQ(real.api.ValueFloatDataSet(&real.v, 2.5, ENGINE_T_FLOAT, 0), ENGINE_HV_OK);
    const uint8_t raw[] = {0, 1, 2, 0xFF, 0};
    // The buffer holds zero bytes at both ends, so any length taken from a terminator would be
    // caught by the comparison below.
    ASSERT_EQ(bytes.api.ValueBinaryDataSet(&bytes.v, raw, sizeof raw, ENGINE_T_BYTES, 0), ENGINE_HV_OK);

    EXPECT_EQ(text.type(), ENGINE_T_STRING);
    EXPECT_EQ(text.string(), chars);
    EXPECT_EQ(flag.type(), 2u);
    EXPECT_EQ(number.type(), 3u);
    EXPECT_EQ(real.type(), ENGINE_T_FLOAT);
    EXPECT_EQ(bytes.type(), ENGINE_T_BYTES);
    int32_t n = 0;
    EXPECT_EQ(number.api.ValueIntData(&number.v, &n), ENGINE_HV_OK);
    EXPECT_EQ(n, -42);
    EXPECT_EQ(flag.api.ValueIntData(&flag.v, &n), ENGINE_HV_OK);
    EXPECT_EQ(n, 1);
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(bytes.api.ValueBinaryData(&bytes.v, &data, &size), ENGINE_HV_OK);
    // The expected string is built with an explicit length of 5, so its leading and trailing zero
    // bytes count in the comparison.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), std::string("\0\1\2\xFF\0", 5));
    // Asking a value for what it is not is refused, not guessed.
    EXPECT_EQ(text.api.ValueIntData(&text.v, &n), ENGINE_HV_INCOMPATIBLE_TYPE);
    EXPECT_EQ(number.api.ValueBinaryData(&number.v, &data, &size), ENGINE_HV_INCOMPATIBLE_TYPE);
    // A setter is refused too when the requested type does not match the kind of data being set.
    EXPECT_EQ(number.api.ValueIntDataSet(&number.v, 1, ENGINE_T_STRING, 0), ENGINE_HV_INCOMPATIBLE_TYPE);
    // A wide string with a lone surrogate is not text.
    const wchar_t broken[] = {L'a', static_cast<wchar_t>(0xD800)};
    EXPECT_EQ(text.api.ValueStringDataSet(&text.v, broken, 2, 0), ENGINE_HV_BAD_PARAMETER);
}

// The keys are inserted in an order that is not alphabetical: installFlags sorts before
// installPath. Walking by index therefore shows insertion order, not sorted order.
TEST(EngineValue, MapsKeepKeyOrderAndCanBeWalked) {
    Value map, key, element;
    const auto& api = map.api;
    const wchar_t* keys[] = {L"installPath", L"language", L"installFlags"};
    for (int i = 0; i < 3; ++i) {
        // The key and element wrappers are reused on every pass. The index walk below only passes
        // if the map kept each earlier pair after they were overwritten.
        api.ValueStringDataSet(&key.v, keys[i], static_cast<uint32_t>(std::wcslen(keys[i])), 0);
        api.ValueIntDataSet(&element.v, i, ENGINE_T_INT, 0);
        ASSERT_EQ(api.ValueSetValueToKey(&map.v, &key.v, &element.v), ENGINE_HV_OK);
    }
    EXPECT_EQ(map.type(), ENGINE_T_MAP);
    int32_t count = 0;
    EXPECT_EQ(api.ValueElementsCount(&map.v, &count), ENGINE_HV_OK);
    EXPECT_EQ(count, 3);
    for (int i = 0; i < count; ++i) {
        // Declared inside the loop so each key and value is cleared before the next index is read.
        Value nthKey, nthValue;
        ASSERT_EQ(api.ValueNthElementKey(&map.v, i, &nthKey.v), ENGINE_HV_OK);
        ASSERT_EQ(api.ValueNthElementValue(&map.v, i, &nthValue.v), ENGINE_HV_OK);
        EXPECT_EQ(nthKey.string(), keys[i]);
        int32_t n = -1;
        api.ValueIntData(&nthValue.v, &n);
        EXPECT_EQ(n, i);
    }
    Value found;
    api.ValueStringDataSet(&key.v, L"language", 8, 0);
    ASSERT_EQ(api.ValueGetValueOfKey(&map.v, &key.v, &found.v), ENGINE_HV_OK);
    int32_t n = -1;
    api.ValueIntData(&found.v, &n);
    EXPECT_EQ(n, 1);
    api.ValueStringDataSet(&key.v, L"absent", 6, 0);
    // A missing key is not an error: the call succeeds and leaves the output undefined.
    ASSERT_EQ(api.ValueGetValueOfKey(&map.v, &key.v, &found.v), ENGINE_HV_OK);
    EXPECT_EQ(found.type(), ENGINE_T_UNDEFINED);
    // Index 3 equals the count of 3, one past the last element, so it is out of range.
    EXPECT_EQ(api.ValueNthElementKey(&map.v, 3, &key.v), ENGINE_HV_BAD_PARAMETER);
}

TEST(EngineValue, ArraysGrowAndCopiesAreIndependent) {
    Value array, element, copy;
    const auto& api = array.api;
    api.ValueIntDataSet(&element.v, 7, ENGINE_T_INT, 0);
    ASSERT_EQ(api.ValueNthElementValueSet(&array.v, 2, &element.v), ENGINE_HV_OK);
    EXPECT_EQ(array.type(), ENGINE_T_ARRAY);
    EXPECT_EQ(engine::valueToJson(array.v).size(), 3u);
    ASSERT_EQ(api.ValueCopy(&copy.v, &array.v), ENGINE_HV_OK);
    api.ValueIntDataSet(&element.v, 8, ENGINE_T_INT, 0);
    api.ValueNthElementValueSet(&array.v, 0, &element.v);
    EXPECT_EQ(engine::valueToJson(copy.v)[2], 7);
    EXPECT_TRUE(engine::valueToJson(copy.v)[0].is_discarded());
    EXPECT_EQ(engine::valueToJson(array.v)[0], 8);
    // A map does not become an array by an index.
    Value map, key;
    api.ValueStringDataSet(&key.v, L"k", 1, 0);
    api.ValueSetValueToKey(&map.v, &key.v, &element.v);
    // A map given an index and an array given a key are both refused, but with different codes:
    // bad parameter for the first, incompatible type for the second.
    EXPECT_EQ(api.ValueNthElementValueSet(&map.v, 5, &element.v), ENGINE_HV_BAD_PARAMETER);
    EXPECT_EQ(api.ValueSetValueToKey(&array.v, &key.v, &element.v), ENGINE_HV_INCOMPATIBLE_TYPE);
}

TEST(EngineValue, StringFormOfEachType) {
    const std::pair<Json, std::wstring> cases[] = {
        {Json(true), L"true"}, {Json(12), L"12"}, {Json(1.5), L"1.5"},
        {Json("text"), L"text"}, {Json(nullptr), L"null"}, {Json(Json::value_t::discarded), L"undefined"},
    };
    // Each JSON value is assigned, then converted in place by ValueToString, then read back as a
    // string. For example, the discarded JSON value becomes "undefined".
    for (const auto& [json, text] : cases) {
        Value value;
        engine::assignJson(value.v, json);
        ASSERT_EQ(value.api.ValueToString(&value.v), ENGINE_HV_OK);
        EXPECT_EQ(value.string(), text);
    }
}

}  // namespace
