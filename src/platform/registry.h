#pragma once
// String values under keys of the current user's registry. Key paths are
// relative to the user's hive, with backslashes ("Software\Gearsmithy"); key
// and value names compare without regard to letter case. A value that is not
// there is an answer; failures carry the system's reason.
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "platform/result.h"

namespace platform {

class RegistryKey {
public:
    RegistryKey();
    ~RegistryKey();
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // Opens an existing key with full access; no_such_file_or_directory when
    // there is no such key.
    [[nodiscard]] std::error_code open(const std::wstring& path);
    // Opens the key, creating it and any missing parent first.
    [[nodiscard]] std::error_code create(const std::wstring& path);
    // Closing a key that is not open succeeds.
    [[nodiscard]] std::error_code close();
    bool isOpen() const;

    // The value calls fail with bad_file_descriptor on a key that is not
    // open, and with no_such_file_or_directory once the key has been deleted
    // (by this process or another) since it was opened.

    // A value of any type as text (its terminator dropped); nullopt when the
    // key has no value of that name.
    [[nodiscard]] Result<std::optional<std::wstring>> getString(const std::wstring& name);
    [[nodiscard]] std::error_code setString(const std::wstring& name, const std::wstring& text);
    [[nodiscard]] Result<bool> valueExists(const std::wstring& name);
    // True when the value was there and is deleted now; false when there was
    // no such value.
    [[nodiscard]] Result<bool> deleteValue(const std::wstring& name);

private:
    struct State;  // the platform's handle of the open key
    std::unique_ptr<State> state_;
};

// Deletes a key with all its subkeys and values: true when it was there,
// false when there was no such key. The hive itself is never deleted
// (invalid_argument).
[[nodiscard]] Result<bool> deleteRegistryKey(const std::wstring& path);

}  // namespace platform
