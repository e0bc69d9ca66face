/*
 * Lets anyone who may read a file also run it.
 */
#include "platform/executable_mode.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/posix/posix_path.h"

namespace platform {

std::error_code makeExecutable(const std::wstring& path) {
    const std::string native = posix::nativePath(path);
    struct stat status {};
    if (stat(native.c_str(), &status) != 0) return {errno, std::generic_category()};
    // Whoever may read it may start it.
    const mode_t readable = status.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
    // Shifting the read bits right by 2 gives the matching execute bits: 0644 gives 0444 >> 2 =
    // 0111, so 0755; the 07777 mask keeps setuid, setgid and sticky bits.
    if (chmod(native.c_str(), (status.st_mode & 07777) | (readable >> 2)) != 0) return {errno, std::generic_category()};
    return {};
}

}  // namespace platform
