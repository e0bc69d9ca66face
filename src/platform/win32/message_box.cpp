/*
 * Shows modal message boxes with no owner window: a yes-or-no question, and a one-button notice
 * whose icon follows MessageIcon.
 */
#include <windows.h>

#include "platform/native_dialogs.h"

namespace platform::native {

bool askYesNo(const std::wstring& caption, const std::wstring& text) {
    // Anything but Yes, including failure, returns false.
    return MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void showMessage(const std::wstring& caption, const std::wstring& text, MessageIcon icon) {
    // Any icon value other than Error or Warning shows the information icon.
    const UINT style = icon == MessageIcon::Error     ? MB_ICONERROR
                       : icon == MessageIcon::Warning ? MB_ICONWARNING
                                                      : MB_ICONINFORMATION;
    MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | style);
}

}  // namespace platform::native
