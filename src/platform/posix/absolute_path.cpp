/*
 * Makes a path absolute by putting the working folder in front of it, without normalizing either
 * part.
 */
#include "platform/absolute_path.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/text_encoding.h"

namespace platform {

// A backslash is a separator here too (file_system.h).
bool isAbsolutePath(const std::wstring& path) { return !path.empty() && (path[0] == L'/' || path[0] == L'\\'); }

Result<std::wstring> absolutePath(const std::wstring& path) {
    // An absolute path comes back unchanged.
    if (!path.empty() && (path[0] == L'/' || path[0] == L'\\')) return path;
    std::vector<char> buffer(4096);
    // getcwd fails with ERANGE while the buffer is too small, so the buffer doubles until it fits.
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return std::error_code(errno, std::generic_category());
        buffer.resize(buffer.size() * 2);
    }
    std::wstring folder = utf8ToWideLossy(buffer.data());
    if (path.empty() || path == L".") return folder;
    // The check keeps a working folder of "/" from giving "//name".
    if (folder.back() != L'/') folder += L'/';
    return folder + path;
}

}  // namespace platform
