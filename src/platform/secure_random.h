#pragma once
// The operating system's random source, for secrets.
#include <cstddef>
#include <system_error>

namespace platform {

// Fills the buffer completely, or says why it could not.
std::error_code fillSecureRandom(void* buffer, size_t size);

}  // namespace platform
