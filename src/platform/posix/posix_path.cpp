/*
 * Converts a wide path to UTF-8 and turns each backslash into a slash.
 */
#include "platform/posix/posix_path.h"

#include "platform/text_encoding.h"

namespace platform::posix {

std::string nativePath(const std::wstring& path) {
    std::string native = wideToUtf8Lossy(path);
    for (char& c : native)
        if (c == '\\') c = '/';
    return native;
}

}  // namespace platform::posix
