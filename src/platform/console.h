#pragma once
// The command line and standard streams of the command-line tools.
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace platform {

// The program's arguments as wide strings, without the program name.
std::vector<std::wstring> commandLineArguments(int argc, char** argv);

// Raw bytes to standard output (binary, no newline translation): all of them,
// or the system's reason why not.
[[nodiscard]] std::error_code writeStandardOutput(const void* data, size_t size);
// UTF-8 text to standard error, all of it or the system's reason why not; a
// caller with nowhere else to report may let the reason go.
std::error_code writeStandardError(std::string_view utf8);

}  // namespace platform
