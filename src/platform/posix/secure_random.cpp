/*
 * Fills a buffer from the kernel's random source, looping because getrandom may return fewer bytes
 * than asked or be interrupted by a signal.
 */
#include "platform/secure_random.h"

#include <sys/random.h>

#include <cerrno>

namespace platform {

std::error_code fillSecureRandom(void* buffer, size_t size) {
    auto* out = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const ssize_t got = ::getrandom(out, size, 0);
        if (got < 0) {
            // An interrupted call is simply repeated.
            if (errno == EINTR) continue;
            return {errno, std::generic_category()};
        }
        out += got;
        size -= static_cast<size_t>(got);
    }
    return {};
}

}  // namespace platform
