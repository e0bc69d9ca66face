#pragma once
// A folder of this run's own in the temporary folder, for scratch files that
// nobody else may plant, read or predict. It is created new under a name
// nobody can guess (never a fixed name in a shared folder), readable by its
// owner only, and removed with everything in it when the run ends, however it
// ends.
#include <string>
#include <system_error>

namespace platform {

// Removes `path` and everything inside it. A symbolic link or junction met on
// the way is removed as a name and never followed, so nothing outside the tree
// is touched. Nothing at `path` is success.
[[nodiscard]] std::error_code removeTree(const std::wstring& path);

// Creates one new folder that only its owner may enter (POSIX mode 0700; on
// Windows the temporary folder's own protection). file_exists when anything,
// a link included, already has the name.
[[nodiscard]] std::error_code createPrivateDirectory(const std::wstring& path);

class PrivateFolder {
public:
    PrivateFolder() = default;
    // Removes the folder and what it holds; a failure cannot be reported here
    // (call remove() to hear of it).
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // Creates the folder: temporaryFolder() + separator + `prefix` + sixteen
    // random hexadecimal digits. A folder created earlier by this object is
    // removed first.
    [[nodiscard]] std::error_code create(const std::wstring& prefix = L"gearsmithy-");
    // Empty before create() and after remove().
    const std::wstring& path() const { return path_; }
    // Removes the folder with everything in it; nothing to remove is success.
    [[nodiscard]] std::error_code remove();

private:
    std::wstring path_;
};

}  // namespace platform
