#pragma once
// Conversion of the program's wide paths to POSIX file names.
#include <string>

namespace platform::posix {

// UTF-8 bytes with every backslash turned into a slash: the program speaks
// Windows-style paths, and POSIX file names never use the backslash for us.
std::string nativePath(const std::wstring& path);

}  // namespace platform::posix
