#pragma once
// Engine values as the view builds and reads them: an owner that gives its
// value back to the engine, and the few shapes the page exchanges.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_api.h"
#include "install/install_settings.h"

namespace view {

class PageValue {
public:
    explicit PageValue(const EngineFunctionTable& api);
    ~PageValue();
    PageValue(PageValue&& other) noexcept;
    PageValue(const PageValue&) = delete;
    PageValue& operator=(const PageValue&) = delete;
    PageValue& operator=(PageValue&& other) noexcept;

    static PageValue string(const EngineFunctionTable& api, std::wstring_view text);
    static PageValue boolean(const EngineFunctionTable& api, bool on);
    static PageValue integer(const EngineFunctionTable& api, int32_t number);
    static PageValue bytes(const EngineFunctionTable& api, const std::vector<char>& data);

    // Makes this value a map (when it is not one) and sets one member.
    PageValue& set(std::wstring_view key, const PageValue& member);
    // Makes this value an array (when it is not one) and appends an element.
    PageValue& append(const PageValue& element);
    // An empty array or map.
    static PageValue emptyArray(const EngineFunctionTable& api);
    static PageValue emptyMap(const EngineFunctionTable& api);

    // Hands the value to `out` (the engine's result slot); this one is empty after.
    void moveTo(EngineValue& out);
    const EngineValue& raw() const { return value_; }
    // Where the engine writes a value it hands out.
    EngineValue* slot() { return &value_; }

private:
    const EngineFunctionTable* api_;
    EngineValue value_;
};

// The text of a value: strings as they are, numbers and booleans as the
// page writes them; empty for undefined and null.
std::wstring textOf(const EngineFunctionTable& api, const EngineValue& value);

// A settings object from the page, read into `settings`: "installPath",
// "language" and "modModel" as text, every member of "installFlags" a flag
// (an existing flag of that name is overwritten). Members the page left out
// keep what `settings` held.
void readSettings(const EngineFunctionTable& api, const EngineValue& value, InstallSettings& settings);

}  // namespace view
