#pragma once
// Which addresses the page may open outside the program. Mod texts are
// untrusted, so their links are checked here again after the page.
#include <string_view>

namespace view {

// An absolute http or https URL with a host, or a mailto address; nothing
// with blanks, control characters or backslashes (which browsers read as
// slashes), and no other scheme (javascript:, file:, data:...).
bool isOpenableLink(std::wstring_view url);

}  // namespace view
