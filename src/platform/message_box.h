#pragma once
// Modal questions and messages for the user, outside the program's page.
//
// With the environment variable GS_NO_DIALOGS set to 1 (tests, silent runs)
// nothing is shown and nothing waits for a person: askYesNo answers from
// GS_ANSWER ("yes" is yes; "no", anything else or unset is no) and
// showMessage writes the caption and the text to standard error.
#include <string>

namespace platform {

enum class MessageIcon { Information, Warning, Error };

// A question with the buttons Yes and No; true only for Yes. Windows: a
// message box with the question icon. POSIX: a desktop dialog (zenity or
// kdialog) when a display is there, else a y/N question on the terminal when
// standard input is one, else no.
bool askYesNo(const std::wstring& caption, const std::wstring& text);

// A message with one OK button, shown until dismissed. Windows: a message
// box; POSIX: a desktop dialog when it can, else standard error.
void showMessage(const std::wstring& caption, const std::wstring& text, MessageIcon icon);

}  // namespace platform
