/*
 * Wraps one registry key under HKEY_CURRENT_USER and a function that deletes a whole key tree
 * there. open and create close any earlier key first, so the object holds at most one handle. The
 * value methods read, write, test and delete values on that handle, and each returns kNotOpen
 * while no key is open. Failures come back as codes in the Windows category. A missing value or
 * key is reported as an empty optional or false, not as an error.
 */
#include "platform/registry.h"

#include <windows.h>
#include <shlwapi.h>

#include <vector>

#include "platform/system_error.h"

namespace platform {

// Exists only while a key is open: a null state_ is what isOpen and the value methods treat as
// closed.
struct RegistryKey::State {
    HKEY key = nullptr;
};

namespace {

// The registry functions return their error instead of setting the last error.
std::error_code registryError(LSTATUS status) { return systemError(static_cast<int>(status)); }

// The code each value method returns when no key is open.
const std::error_code kNotOpen = std::make_error_code(std::errc::bad_file_descriptor);

}  // namespace

RegistryKey::RegistryKey() = default;
RegistryKey::~RegistryKey() { (void)close(); }

bool RegistryKey::isOpen() const { return state_ != nullptr; }

std::error_code RegistryKey::open(const std::wstring& path) {
    (void)close();
    HKEY key;
    if (const LSTATUS rc = RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key); rc != ERROR_SUCCESS)
        return registryError(rc);
    // State is made only after the call succeeds, so a failed open leaves the object closed rather
    // than holding the key it had before.
    state_ = std::make_unique<State>();
    state_->key = key;
    return {};
}

std::error_code RegistryKey::create(const std::wstring& path) {
    (void)close();
    HKEY key;
    if (const LSTATUS rc = RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                           KEY_ALL_ACCESS, nullptr, &key, nullptr);
        rc != ERROR_SUCCESS)
        return registryError(rc);
    state_ = std::make_unique<State>();
    state_->key = key;
    return {};
}

// The state is dropped even when RegCloseKey fails, so the object reads as closed either way and
// the same handle is never closed twice.
std::error_code RegistryKey::close() {
    if (!state_) return {};
    const LSTATUS rc = RegCloseKey(state_->key);
    state_.reset();
    return rc == ERROR_SUCCESS ? std::error_code() : registryError(rc);
}

Result<std::optional<std::wstring>> RegistryKey::getString(const std::wstring& name) {
    if (!state_) return kNotOpen;
    // The value may grow between asking its size and reading it: ask again.
    for (;;) {
        DWORD size = 0;
        LSTATUS rc = RegQueryValueExW(state_->key, name.c_str(), nullptr, nullptr, nullptr, &size);
        if (rc == ERROR_FILE_NOT_FOUND) return std::optional<std::wstring>();
        if (rc != ERROR_SUCCESS) return registryError(rc);
        // One wchar_t more than the reported size, zero-filled, so data stored without a
        // terminator still ends in one. Example: a size of 10 bytes gives 5 + 1 = 6 characters,
        // and read is passed as 12 bytes.
        std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
        DWORD read = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
        rc = RegQueryValueExW(state_->key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()),
                              &read);
        // ERROR_MORE_DATA means the value grew past the buffer after the size query, so the loop
        // starts over with a fresh size.
        if (rc == ERROR_MORE_DATA) continue;
        // A value deleted between the two queries is treated like one that never existed.
        if (rc == ERROR_FILE_NOT_FOUND) return std::optional<std::wstring>();
        if (rc != ERROR_SUCCESS) return registryError(rc);
        // Trailing nulls are trimmed. Example: "ab" followed by two nulls reads as 8 bytes, which
        // is 4 characters, trimmed to 2.
        size_t length = read / sizeof(wchar_t);
        while (length > 0 && buffer[length - 1] == L'\0') --length;
        return std::optional<std::wstring>(std::wstring(buffer.data(), length));
    }
}

std::error_code RegistryKey::setString(const std::wstring& name, const std::wstring& text) {
    if (!state_) return kNotOpen;
    // The byte count includes the terminating null: "abc" is (3 + 1) * 2 = 8 bytes.
    const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    const LSTATUS rc =
        RegSetValueExW(state_->key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes);
    return rc == ERROR_SUCCESS ? std::error_code() : registryError(rc);
}

Result<bool> RegistryKey::valueExists(const std::wstring& name) {
    if (!state_) return kNotOpen;
    // With no buffer and no size pointer, the query only tells whether the value is there.
    const LSTATUS rc = RegQueryValueExW(state_->key, name.c_str(), nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_FILE_NOT_FOUND) return false;
    if (rc != ERROR_SUCCESS) return registryError(rc);
    return true;
}

// true when a value was removed, false when there was none to remove.
Result<bool> RegistryKey::deleteValue(const std::wstring& name) {
    if (!state_) return kNotOpen;
    const LSTATUS rc = RegDeleteValueW(state_->key, name.c_str());
    if (rc == ERROR_FILE_NOT_FOUND) return false;
    if (rc != ERROR_SUCCESS) return registryError(rc);
    return true;
}

Result<bool> deleteRegistryKey(const std::wstring& path) {
    // A path that is empty or made only of backslashes names no subkey, so it is refused before
    // anything is deleted.
    if (path.find_first_not_of(L'\\') == std::wstring::npos) return std::make_error_code(std::errc::invalid_argument);
    // SHDeleteKeyW removes the key together with all its subkeys and values.
    const LSTATUS rc = SHDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
    if (rc == ERROR_FILE_NOT_FOUND) return false;
    if (rc != ERROR_SUCCESS) return registryError(rc);
    return true;
}

}  // namespace platform
