#include "platform/desktop.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/system_error.h"

namespace platform {

std::error_code showErrorBox(const std::wstring& title, const std::wstring& text) {
    // With one OK button every way of closing the box answers IDOK; 0 is failure.
    if (MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR) == 0) return lastSystemError();
    return {};
}

void openLink(const std::wstring& url) {
    ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace platform
