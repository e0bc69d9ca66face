#include "platform/registry.h"

#include <windows.h>
#include <shlwapi.h>

#include <vector>

namespace platform {
namespace {

HKEY asKey(intptr_t h) { return reinterpret_cast<HKEY>(h); }

}  // namespace

RegistryKey::~RegistryKey() { close(); }

bool RegistryKey::open(const std::wstring& path) {
    close();
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
    handle_ = reinterpret_cast<intptr_t>(key);
    open_ = true;
    return true;
}

bool RegistryKey::create(const std::wstring& path) {
    close();
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return false;
    handle_ = reinterpret_cast<intptr_t>(key);
    open_ = true;
    return true;
}

bool RegistryKey::close() {
    if (!open_) return true;
    open_ = false;
    return RegCloseKey(asKey(handle_)) == ERROR_SUCCESS;
}

RegistryKey::Result RegistryKey::getString(const std::wstring& name, std::wstring& text) {
    if (!open_) return Result::Failed;
    DWORD size = 0;
    LONG rc = RegQueryValueExW(asKey(handle_), name.c_str(), nullptr, nullptr, nullptr, &size);
    if (rc == ERROR_FILE_NOT_FOUND) return Result::NotFound;
    if (rc != ERROR_SUCCESS) return Result::Failed;
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    DWORD read = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    rc = RegQueryValueExW(asKey(handle_), name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &read);
    if (rc == ERROR_FILE_NOT_FOUND) return Result::NotFound;
    if (rc != ERROR_SUCCESS) return Result::Failed;
    size_t length = read / sizeof(wchar_t);
    while (length > 0 && buffer[length - 1] == L'\0') --length;
    text.assign(buffer.data(), length);
    return Result::Ok;
}

bool RegistryKey::setString(const std::wstring& name, const std::wstring& text) {
    if (!open_) return false;
    const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(asKey(handle_), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          bytes) == ERROR_SUCCESS;
}

RegistryKey::Result RegistryKey::valueExists(const std::wstring& name) {
    if (!open_) return Result::Failed;
    const LONG rc = RegQueryValueExW(asKey(handle_), name.c_str(), nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_FILE_NOT_FOUND) return Result::NotFound;
    return rc == ERROR_SUCCESS ? Result::Ok : Result::Failed;
}

bool RegistryKey::deleteValue(const std::wstring& name) {
    return open_ && RegDeleteValueW(asKey(handle_), name.c_str()) == ERROR_SUCCESS;
}

bool deleteRegistryKey(const std::wstring& path) {
    if (path.empty()) return false;
    return SHDeleteKeyW(HKEY_CURRENT_USER, path.c_str()) == ERROR_SUCCESS;
}

}  // namespace platform
