#pragma once
// What the program shows the user outside its page.
#include <string>
#include <system_error>

namespace platform {

// A modal error box with one OK button and no owner window. Succeeds when the
// box was shown and dismissed (every way of dismissing it means OK); the
// system's reason when it could not be shown.
[[nodiscard]] std::error_code showErrorBox(const std::wstring& title, const std::wstring& text);

// Opens a web link with the desktop's "open" action; fire and forget.
void openLink(const std::wstring& url);

}  // namespace platform
