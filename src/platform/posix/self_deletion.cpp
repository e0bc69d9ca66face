/*
 * Removes the given files at once and then the folder, but only if it is empty. Only the first
 * file removal error is returned; the folder's outcome is never reported.
 */
#include "platform/self_deletion.h"

#include "platform/file_system.h"

namespace platform {

std::error_code deleteAfterExit(const std::vector<std::wstring>& files, const std::wstring& folder) {
    std::error_code first;
    for (const std::wstring& file : files)
        if (const auto error = removeFile(file); error && !first) first = error;
    if (!folder.empty()) {
        const auto entries = listDirectory(folder);
        if (entries && entries->empty()) (void)removeDirectory(folder);
    }
    return first;
}

}  // namespace platform
