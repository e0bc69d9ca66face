/*
 * Wraps engine values in PageValue, an owner that initialises its value on creation and clears it
 * on destruction through the engine's function table. It also adds helpers that turn page objects
 * into text and settings. Values are moved, never copied: a move hands over the raw value and
 * re-initialises the source, and moveTo hands the value to an engine slot the same way. The
 * factory functions build a typed value and throw std::runtime_error through check when the engine
 * refuses. set and append build maps and arrays out of other PageValues.
 */
#include "view/page_value.h"

#include <stdexcept>

namespace view {
namespace {

void check(uint32_t result, const char* what) {
    // Any result other than ENGINE_HV_OK becomes an exception that names the operation.
    if (result != ENGINE_HV_OK) throw std::runtime_error(std::string("engine value: ") + what);
}

PageValue keyValue(const EngineFunctionTable& api, std::wstring_view key) { return PageValue::string(api, key); }

}  // namespace

PageValue::PageValue(const EngineFunctionTable& api) : api_(&api) { api_->ValueInit(&value_); }

PageValue::~PageValue() { api_->ValueClear(&value_); }

PageValue::PageValue(PageValue&& other) noexcept : api_(other.api_), value_(other.value_) {
    // The other owner forgets the contents without clearing them.
    other.api_->ValueInit(&other.value_);
}

PageValue& PageValue::operator=(PageValue&& other) noexcept {
    if (this != &other) {
        // The value held so far is cleared before it is overwritten; otherwise the engine would
        // never get it back.
        api_->ValueClear(&value_);
        api_ = other.api_;
        value_ = other.value_;
        other.api_->ValueInit(&other.value_);
    }
    return *this;
}

PageValue PageValue::string(const EngineFunctionTable& api, std::wstring_view text) {
    PageValue value(api);
    // The length counts wide characters, not bytes.
    check(api.ValueStringDataSet(&value.value_, text.data(), static_cast<uint32_t>(text.size()), 0), "string");
    return value;
}

PageValue PageValue::boolean(const EngineFunctionTable& api, bool on) {
    PageValue value(api);
    check(api.ValueIntDataSet(&value.value_, on ? 1 : 0, ENGINE_T_BOOL, 0), "boolean");
    return value;
}

PageValue PageValue::integer(const EngineFunctionTable& api, int32_t number) {
    PageValue value(api);
    check(api.ValueIntDataSet(&value.value_, number, ENGINE_T_INT, 0), "integer");
    return value;
}

PageValue PageValue::bytes(const EngineFunctionTable& api, const std::vector<char>& data) {
    PageValue value(api);
    check(api.ValueBinaryDataSet(&value.value_, reinterpret_cast<const uint8_t*>(data.data()),
                                 static_cast<uint32_t>(data.size()), ENGINE_T_BYTES, 0),
          "bytes");
    return value;
}

PageValue PageValue::emptyArray(const EngineFunctionTable& api) {
    PageValue value(api);
    check(api.ValueIntDataSet(&value.value_, 0, ENGINE_T_ARRAY, 0), "array");
    return value;
}

PageValue PageValue::emptyMap(const EngineFunctionTable& api) {
    PageValue value(api);
    check(api.ValueIntDataSet(&value.value_, 0, ENGINE_T_MAP, 0), "map");
    return value;
}

PageValue& PageValue::set(std::wstring_view key, const PageValue& member) {
    // The key is itself an engine string, and it is cleared when this call returns.
    const PageValue name = keyValue(*api_, key);
    check(api_->ValueSetValueToKey(&value_, &name.value_, &member.value_), "map member");
    return *this;
}

PageValue& PageValue::append(const PageValue& element) {
    int32_t count = 0;
    // Only an existing array is counted; any other value appends at index 0. A 3-element array
    // gets its next element at index 3.
    if (value_.type == ENGINE_T_ARRAY) check(api_->ValueElementsCount(&value_, &count), "array size");
    check(api_->ValueNthElementValueSet(&value_, count, &element.value_), "array element");
    return *this;
}

void PageValue::moveTo(EngineValue& out) {
    // Whatever out held is cleared first. After the copy, this value is re-initialised so its
    // destructor does not clear what out now owns.
    api_->ValueClear(&out);
    out = value_;
    api_->ValueInit(&value_);
}

std::wstring textOf(const EngineFunctionTable& api, const EngineValue& value) {
    uint32_t type = 0, units = 0;
    check(api.ValueType(&value, &type, &units), "type");
    // Undefined and null give empty text without calling the engine's conversion.
    if (type == ENGINE_T_UNDEFINED || type == ENGINE_T_NULL) return {};
    // ValueToString converts in place, so it works on a copy and leaves the caller's const value
    // untouched.
    EngineValue copy;
    api.ValueInit(&copy);
    check(api.ValueCopy(&copy, &value), "copy");
    std::wstring text;
    // A failed conversion or a null character pointer leaves the text empty rather than throwing.
    if (api.ValueToString(&copy) == ENGINE_HV_OK) {
        const wchar_t* chars = nullptr;
        uint32_t length = 0;
        if (api.ValueStringData(&copy, &chars, &length) == ENGINE_HV_OK && chars) text.assign(chars, length);
    }
    api.ValueClear(&copy);
    return text;
}

void readSettings(const EngineFunctionTable& api, const EngineValue& value, InstallSettings& settings) {
    uint32_t type = 0, units = 0;
    check(api.ValueType(&value, &type, &units), "type");
    if (type != ENGINE_T_MAP) throw std::invalid_argument("the settings are not an object");
    // Looks up one member. A failed lookup or an undefined member leaves settings as they were,
    // and found clears the looked-up value when the lambda returns.
    const auto member = [&](std::wstring_view key, auto&& use) {
        const PageValue name = PageValue::string(api, key);
        PageValue found(api);
        EngineValue& slot = *found.slot();
        if (api.ValueGetValueOfKey(&value, &name.raw(), &slot) != ENGINE_HV_OK) return;
        uint32_t foundType = 0;
        check(api.ValueType(&slot, &foundType, &units), "type");
        if (foundType != ENGINE_T_UNDEFINED) use(slot, foundType);
    };
    member(L"installPath", [&](const EngineValue& v, uint32_t) { settings.installPath = textOf(api, v); });
    member(L"language", [&](const EngineValue& v, uint32_t) { settings.language = textOf(api, v); });
    member(L"modModel", [&](const EngineValue& v, uint32_t) { settings.modModel = textOf(api, v); });
    member(L"installFlags", [&](const EngineValue& flags, uint32_t flagsType) {
        // A non-object here throws, unlike the text members, and the members read before it are
        // already in settings.
        if (flagsType != ENGINE_T_MAP) throw std::invalid_argument("the install flags are not an object");
        int32_t count = 0;
        check(api.ValueElementsCount(&flags, &count), "flag count");
        for (int32_t i = 0; i < count; ++i) {
            PageValue key(api), flag(api);
            check(api.ValueNthElementKey(&flags, i, key.slot()), "flag name");
            check(api.ValueNthElementValue(&flags, i, flag.slot()), "flag value");
            // Keys and values both pass through textOf, so a numeric or boolean flag arrives as
            // its text.
            settings.installFlags[textOf(api, key.raw())] = textOf(api, flag.raw());
        }
    });
}

}  // namespace view
