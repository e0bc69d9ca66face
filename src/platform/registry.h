#pragma once
// String values under keys of the current user's registry. Key paths are
// relative to the user's hive, with backslashes ("Software\Gearsmithy"); key
// and value names compare without regard to letter case.
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey();
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // Opens an existing key with full access.
    bool open(const std::wstring& path);
    // Opens the key, creating it and any missing parent first.
    bool create(const std::wstring& path);
    // False when the system refuses to close the key.
    bool close();
    bool isOpen() const { return open_; }

    enum class Result { Ok, NotFound, Failed };
    // Reads a value of any type as text (its terminator dropped).
    Result getString(const std::wstring& name, std::wstring& text);
    bool setString(const std::wstring& name, const std::wstring& text);
    Result valueExists(const std::wstring& name);
    bool deleteValue(const std::wstring& name);

private:
    bool open_ = false;
    intptr_t handle_ = 0;  // HKEY on Windows; unused on POSIX
    std::wstring path_;    // the key's path on POSIX
};

// Deletes a key with all its subkeys and values.
bool deleteRegistryKey(const std::wstring& path);

}  // namespace platform
