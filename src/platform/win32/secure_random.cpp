/*
 * Fills a buffer of any length with bytes from the system's preferred random generator. It works
 * in pieces of at most 0x40000000 bytes, as BCryptGenRandom takes a ULONG count. A size of zero
 * succeeds at once, and a negative NTSTATUS becomes ERROR_GEN_FAILURE.
 */
#include "platform/secure_random.h"

#include <windows.h>
#include <bcrypt.h>

namespace platform {

std::error_code fillSecureRandom(void* buffer, size_t size) {
    auto* out = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const ULONG part = size > 0x40000000 ? 0x40000000 : static_cast<ULONG>(size);
        const NTSTATUS status = BCryptGenRandom(nullptr, out, part, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
        if (status < 0) return {static_cast<int>(ERROR_GEN_FAILURE), std::system_category()};
        out += part;
        size -= part;
    }
    return {};
}

}  // namespace platform
