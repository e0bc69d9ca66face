#include "platform/desktop.h"

#include <windows.h>
#include <shellapi.h>

namespace platform {

bool showErrorBox(const std::wstring& title, const std::wstring& text) {
    return MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR) == IDOK;
}

void openLink(const std::wstring& url) {
    ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace platform
