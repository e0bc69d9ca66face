#pragma once
// The operating system's error codes. Each platform maps its own code (errno,
// GetLastError()) once, into a std::error_code whose message is the system's
// own sentence and which compares equal to the portable std::errc conditions
// (no_such_file_or_directory, file_exists, permission_denied,
// no_space_on_device...), so callers test conditions, never raw numbers.
#include <string>
#include <system_error>

namespace platform {

// The calling thread's last system error as a code.
std::error_code lastSystemError();

// The code of one raw system error value (errno, or a Windows error code).
std::error_code systemError(int value);

// The system's description of `error`, in UTF-8, without a trailing line break.
std::string describeError(const std::error_code& error);

}  // namespace platform
