#pragma once
// Paths inside a folder found the way Windows finds them: blind to letter
// case, and never leading out of the folder through a link.
#include <string>

#include "platform/result.h"

namespace platform {

// The full path of what Windows would open for `relative` inside `root`.
// `relative` is already normalised (no "." or "..", not absolute); `\` and `/`
// both separate its components. On POSIX each component is the entry of that
// exact name, else the entry equal to it by upper case in every alphabet
// (several such: the first in sorted order); a component that does not exist,
// and everything after it, is kept as written, so a path about to be created
// resolves too. A component that is a symbolic link (a junction on Windows)
// whose target lies outside `root`, or cannot be found, is refused with
// operation_not_permitted; a link that stays inside `root` is followed. A
// ".." component is invalid_argument.
[[nodiscard]] Result<std::wstring> resolveInside(const std::wstring& root, const std::wstring& relative);

}  // namespace platform
