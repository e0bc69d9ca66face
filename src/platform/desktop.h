#pragma once
// What the program shows the user outside its page.
#include <string>

namespace platform {

// A modal error box with one OK button and no owner window. True when the box
// was shown and dismissed (every way of dismissing it means OK); false when it
// could not be shown.
bool showErrorBox(const std::wstring& title, const std::wstring& text);

// Opens a web link with the desktop's "open" action; fire and forget.
void openLink(const std::wstring& url);

}  // namespace platform
