#pragma once
// String values under the current user's registry keys; failures are
// RegistryException. Each operation opens its key, does its work and closes
// the key before it looks at the result: a failure to close wins.
#include <string>

namespace RegistryUtilities {

// True when the key exists (it can be opened).
bool keyExists(const std::wstring& keyPath);
bool valueExists(const std::wstring& keyPath, const std::wstring& valueName);
// Throws REGISTRY_OPEN_KEY when the key does not exist.
void openKey(const std::wstring& keyPath);
// Creates the key (and its parents) unless it exists.
void createKey(const std::wstring& keyPath);
// Values of 260 characters or more cannot be read.
std::wstring getStringValue(const std::wstring& keyPath, const std::wstring& valueName);
void setStringValue(const std::wstring& keyPath, const std::wstring& valueName, const std::wstring& text);
// Deletes the key with all its subkeys and values.
void deleteKey(const std::wstring& keyPath);
void deleteValue(const std::wstring& keyPath, const std::wstring& valueName);

}  // namespace RegistryUtilities
