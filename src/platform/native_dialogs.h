#pragma once
// Each platform's own dialogs behind message_box.h, which decides whether
// they are shown at all.
#include <string>

#include "platform/message_box.h"

namespace platform::native {

bool askYesNo(const std::wstring& caption, const std::wstring& text);
void showMessage(const std::wstring& caption, const std::wstring& text, MessageIcon icon);

}  // namespace platform::native
