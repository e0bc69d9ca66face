// Stands in for MessageBoxW: the desktop's dialog tools when a display
// exists, otherwise the terminal.
#include <unistd.h>

#include <iostream>
#include <string>

#include "platform/console.h"
#include "platform/native_dialogs.h"
#include "platform/posix/desktop_tools.h"
#include "platform/text_encoding.h"

namespace platform::native {
namespace {

// The answer of a dialog tool: 0 is yes, 1 is no; nullopt when no tool could
// ask.
std::optional<int> askOnDisplay(const std::string& caption, const std::string& text) {
    if (!posix::hasDisplay()) return std::nullopt;
    if (auto zenity = posix::findInPath("zenity"); !zenity.empty())
        return posix::runTool({zenity, "--question", "--no-markup", "--title=" + caption, "--text=" + text});
    if (auto kdialog = posix::findInPath("kdialog"); !kdialog.empty())
        return posix::runTool({kdialog, "--title", caption, "--yesno", text});
    return std::nullopt;
}

bool askOnTerminal(const std::string& caption, const std::string& text) {
    if (!::isatty(STDIN_FILENO)) return false;
    if (writeStandardError(caption + "\n" + text + " [y/N] ")) return false;
    std::string answer;
    if (!std::getline(std::cin, answer)) return false;
    return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes" || answer == "YES";
}

}  // namespace

bool askYesNo(const std::wstring& caption, const std::wstring& text) {
    const std::string c = wideToUtf8Lossy(caption);
    const std::string t = wideToUtf8Lossy(text);
    // A tool that ran answered; an exit code other than 0 and 1 means it failed.
    if (const auto answer = askOnDisplay(c, t); answer && (*answer == 0 || *answer == 1)) return *answer == 0;
    return askOnTerminal(c, t);
}

void showMessage(const std::wstring& caption, const std::wstring& text, MessageIcon icon) {
    const std::string c = wideToUtf8Lossy(caption);
    const std::string t = wideToUtf8Lossy(text);
    if (posix::hasDisplay()) {
        const char* zenityKind = icon == MessageIcon::Error ? "--error" : icon == MessageIcon::Warning ? "--warning" : "--info";
        const char* kdialogKind = icon == MessageIcon::Error ? "--error" : icon == MessageIcon::Warning ? "--sorry" : "--msgbox";
        if (auto zenity = posix::findInPath("zenity"); !zenity.empty()) {
            if (posix::runTool({zenity, zenityKind, "--no-markup", "--title=" + c, "--text=" + t})) return;
        } else if (auto kdialog = posix::findInPath("kdialog"); !kdialog.empty()) {
            if (posix::runTool({kdialog, "--title", c, kdialogKind, t})) return;
        }
    }
    (void)writeStandardError(c + "\n" + t + "\n");
}

}  // namespace platform::native
