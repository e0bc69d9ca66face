/*
 * Each operation here opens or creates a platform registry key, does one read, write or delete,
 * and closes the key again. Failures become a RegistryException that carries a code name and the
 * key or value path. The local helpers build those exceptions and throw on a failed open, create
 * or close. The existence checks return false instead of throwing. Because the key is closed
 * before the result is examined, a close failure is thrown before any failed read, write or delete
 * is reported.
 */
#include "system/registry_utilities.h"

#include "errors/application_exception.h"
#include "platform/registry.h"

namespace RegistryUtilities {
namespace {

// A value is read into 260 wide characters, its terminator included.
constexpr size_t kMaxValueLength = 259;

ApplicationException failure(const wchar_t* name, const wchar_t* text, const std::wstring& info = {},
                             const std::error_code& error = {}) {
    return ApplicationException(L"RegistryException", name, text, info, systemReason(error));
}

std::wstring valuePath(const std::wstring& keyPath, const std::wstring& valueName) {
    // Used only in messages: key L"Software\\App" and value L"Lang" give L"Software\\App\\Lang".
    return keyPath + L"\\" + valueName;
}

void open(platform::RegistryKey& key, const std::wstring& keyPath) {
    if (auto error = key.open(keyPath)) throw failure(L"REGISTRY_OPEN_KEY", L"Cannot open the key", keyPath, error);
}

void create(platform::RegistryKey& key, const std::wstring& keyPath) {
    if (auto error = key.create(keyPath))
        throw failure(L"REGISTRY_CREATE_KEY", L"Cannot create the key", keyPath, error);
}

void close(platform::RegistryKey& key) {
    if (auto error = key.close()) throw failure(L"REGISTRY_CLOSE_KEY", L"Cannot close a register key", {}, error);
}

}  // namespace

bool keyExists(const std::wstring& keyPath) {
    platform::RegistryKey key;
    // Any open failure counts as absence, and a failed close is ignored once the key has been
    // shown to open.
    if (key.open(keyPath)) return false;
    (void)key.close();
    return true;
}

bool valueExists(const std::wstring& keyPath, const std::wstring& valueName) {
    platform::RegistryKey key;
    if (key.open(keyPath)) return false;
    const auto exists = key.valueExists(valueName);
    (void)key.close();
    // Only the system's answer that there is no such value means no.
    return !exists || *exists;
}

void openKey(const std::wstring& keyPath) {
    platform::RegistryKey key;
    open(key, keyPath);
    close(key);
}

void createKey(const std::wstring& keyPath) {
    platform::RegistryKey key;
    create(key, keyPath);
    close(key);
}

std::wstring getStringValue(const std::wstring& keyPath, const std::wstring& valueName) {
    platform::RegistryKey key;
    open(key, keyPath);
    const auto text = key.getString(valueName);
    close(key);
    // Three cases fail: the read itself failed, it succeeded without a string, or the string is
    // longer than 259 characters. A value of exactly 259 characters is accepted.
    if (!text || !*text || (*text)->size() > kMaxValueLength)
        throw failure(L"REGISTRY_GET_REG_SZ_VALUE", L"Cannot get the register parameter value",
                      valuePath(keyPath, valueName), text.error());
    return **text;
}

void setStringValue(const std::wstring& keyPath, const std::wstring& valueName, const std::wstring& text) {
    platform::RegistryKey key;
    // Creating the key rather than opening it lets a write to a missing key succeed, because the
    // key is made first.
    create(key, keyPath);
    const std::error_code error = key.setString(valueName, text);
    close(key);
    if (error)
        throw failure(L"REGISTRY_SET_REG_SZ_VALUE", L"Cannot set the register parameter value",
                      valuePath(keyPath, valueName), error);
}

void deleteKey(const std::wstring& keyPath) {
    // Fails both when the call reports an error and when it reports that nothing was deleted.
    const auto deleted = platform::deleteRegistryKey(keyPath);
    if (!deleted || !*deleted)
        throw failure(L"REGISTRY_DELETE_KEY", L"Cannot delete the register key", keyPath, deleted.error());
}

void deleteValue(const std::wstring& keyPath, const std::wstring& valueName) {
    platform::RegistryKey key;
    open(key, keyPath);
    // As with deleteKey, a result saying that nothing was deleted is treated as a failure.
    const auto deleted = key.deleteValue(valueName);
    close(key);
    if (!deleted || !*deleted)
        throw failure(L"REGISTRY_DELETE_PARAMETER", L"Cannot delete the register parameter",
                      valuePath(keyPath, valueName), deleted.error());
}

}  // namespace RegistryUtilities
