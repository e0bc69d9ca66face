#include "system/registry_utilities.h"

#include "errors/application_exception.h"
#include "platform/registry.h"

namespace RegistryUtilities {
namespace {

// A value is read into 260 wide characters, its terminator included.
constexpr size_t kMaxValueLength = 259;

ApplicationException failure(const wchar_t* name, const wchar_t* text, const std::wstring& info = {}) {
    return ApplicationException(L"RegistryException", name, text, info);
}

std::wstring valuePath(const std::wstring& keyPath, const std::wstring& valueName) {
    return keyPath + L"\\" + valueName;
}

void open(platform::RegistryKey& key, const std::wstring& keyPath) {
    if (!key.open(keyPath)) throw failure(L"REGISTRY_OPEN_KEY", L"Cannot open the key", keyPath);
}

void create(platform::RegistryKey& key, const std::wstring& keyPath) {
    if (!key.create(keyPath)) throw failure(L"REGISTRY_CREATE_KEY", L"Cannot create the key", keyPath);
}

void close(platform::RegistryKey& key) {
    if (!key.close()) throw failure(L"REGISTRY_CLOSE_KEY", L"Cannot close a register key");
}

}  // namespace

bool keyExists(const std::wstring& keyPath) {
    platform::RegistryKey key;
    if (!key.open(keyPath)) return false;
    key.close();
    return true;
}

bool valueExists(const std::wstring& keyPath, const std::wstring& valueName) {
    platform::RegistryKey key;
    if (!key.open(keyPath)) return false;
    const auto result = key.valueExists(valueName);
    key.close();
    return result != platform::RegistryKey::Result::NotFound;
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
    std::wstring text;
    const auto result = key.getString(valueName, text);
    close(key);
    if (result != platform::RegistryKey::Result::Ok || text.size() > kMaxValueLength)
        throw failure(L"REGISTRY_GET_REG_SZ_VALUE", L"Cannot get the register parameter value",
                      valuePath(keyPath, valueName));
    return text;
}

void setStringValue(const std::wstring& keyPath, const std::wstring& valueName, const std::wstring& text) {
    platform::RegistryKey key;
    create(key, keyPath);
    const bool written = key.setString(valueName, text);
    close(key);
    if (!written)
        throw failure(L"REGISTRY_SET_REG_SZ_VALUE", L"Cannot set the register parameter value",
                      valuePath(keyPath, valueName));
}

void deleteKey(const std::wstring& keyPath) {
    if (!platform::deleteRegistryKey(keyPath))
        throw failure(L"REGISTRY_DELETE_KEY", L"Cannot delete the register key", keyPath);
}

void deleteValue(const std::wstring& keyPath, const std::wstring& valueName) {
    platform::RegistryKey key;
    open(key, keyPath);
    const bool deleted = key.deleteValue(valueName);
    close(key);
    if (!deleted)
        throw failure(L"REGISTRY_DELETE_PARAMETER", L"Cannot delete the register parameter",
                      valuePath(keyPath, valueName));
}

}  // namespace RegistryUtilities
