#pragma once
// Names compared the way Windows compares them: by their upper case, in every
// alphabet, not only ASCII.
#include <string>

namespace platform::posix {

// The name upper-cased by the C library's Unicode table (ASCII letters only
// when the system has no UTF-8 locale).
std::wstring upperCase(std::wstring text);

}  // namespace platform::posix
