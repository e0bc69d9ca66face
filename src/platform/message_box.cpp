/*
 * Sends questions and messages either to the native dialogs or, when dialogs are suppressed, to
 * environment variables and standard error.
 */
#include "platform/message_box.h"

#include "platform/child_process.h"
#include "platform/console.h"
#include "platform/native_dialogs.h"
#include "platform/text_encoding.h"

namespace platform {
namespace {

bool dialogsSuppressed() { return environmentVariable("GS_NO_DIALOGS") == std::optional<std::wstring>(L"1"); }

const char* iconWord(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Warning: return "warning";
        case MessageIcon::Error: return "error";
        case MessageIcon::Information: break;
    }
    // Information, and any value outside the enum, falls through to this same word.
    return "information";
}

}  // namespace

bool askYesNo(const std::wstring& caption, const std::wstring& text) {
    if (!dialogsSuppressed()) return native::askYesNo(caption, text);
    const auto answer = environmentVariable("GS_ANSWER");
    // Compared after lowering ASCII letters, so "YES" or "Yes" also count as yes; unset is no.
    return answer && lowerAsciiLetters(*answer) == L"yes";
}

void showMessage(const std::wstring& caption, const std::wstring& text, MessageIcon icon) {
    if (!dialogsSuppressed()) return native::showMessage(caption, text, icon);
    (void)writeStandardError(std::string(iconWord(icon)) + ": " + wideToUtf8Lossy(caption) + ": " +
                             wideToUtf8Lossy(text) + "\n");
}

}  // namespace platform
