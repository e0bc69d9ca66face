#pragma once
// The operating system's random source, for secrets.
#include <cstddef>
#include <string>
#include <system_error>

#include "platform/result.h"

namespace platform {

// Fills the buffer completely, or says why it could not.
std::error_code fillSecureRandom(void* buffer, size_t size);

// `count` bytes from the random source as 2 * count lower-case hexadecimal
// digits: identifiers and secrets that travel as text.
[[nodiscard]] Result<std::string> secureRandomHex(size_t count);

// A name nobody can guess ahead of us: eight random bytes as sixteen
// lower-case hexadecimal digits.
[[nodiscard]] Result<std::wstring> unpredictableName();

}  // namespace platform
