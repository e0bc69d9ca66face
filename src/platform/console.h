#pragma once
// The command line and standard streams of the command-line tools.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The program's arguments as wide strings, without the program name.
std::vector<std::wstring> commandLineArguments(int argc, char** argv);

// Raw bytes to standard output (binary, no newline translation).
bool writeStandardOutput(const void* data, size_t size);
// UTF-8 text to standard error.
void writeStandardError(std::string_view utf8);

}  // namespace platform
