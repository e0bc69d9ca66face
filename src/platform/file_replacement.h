#pragma once
// Replaces a whole file so that a crash or a power cut at any moment leaves
// either the old file or the complete new one, never a mix and never nothing.
// The new contents go to a helper file beside the target, created exclusively
// under an unpredictable name (a link planted beside the target is never
// written through); commit() flushes it, renames it over the target and
// flushes the folder, so the new name is on the disk before commit returns.
#include <string>
#include <system_error>

#include "platform/native_file.h"

namespace platform {

class FileReplacement {
public:
    FileReplacement() = default;
    // Removes the helper file unless it was committed.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates the helper file in the target's folder, open for reading and writing.
    [[nodiscard]] std::error_code begin(const std::wstring& target);
    // The helper file, to be filled with the new contents.
    NativeFile& file() { return file_; }
    // Closes the helper file, for a writer that opens it by its path;
    // commit opens it again to flush it.
    void closeFile() { file_.close(); }
    const std::wstring& helperPath() const { return helper_; }
    [[nodiscard]] std::error_code commit();
    // Drops the helper file; the target stays as it was.
    void abandon();

private:
    NativeFile file_;
    std::wstring target_;
    std::wstring helper_;
};

// The folder part of a path ("" for a bare name), either separator counted.
std::wstring parentFolder(const std::wstring& path);

}  // namespace platform
