/*
 * Shows error boxes and opens help links with the desktop's own tools. Both fall back to standard
 * error when no display exists or the tool does not run.
 */
#include "platform/desktop.h"

#include <string>

#include "platform/console.h"
#include "platform/posix/desktop_tools.h"
#include "platform/text_encoding.h"

namespace platform {

using posix::findInPath;
using posix::hasDisplay;
using posix::runTool;

// Stands in for MessageBoxW: a desktop dialog tool when a display exists,
// otherwise the text on standard error (a terminal user reads it there).
std::error_code showErrorBox(const std::wstring& title, const std::wstring& text) {
    const std::string t = wideToUtf8Lossy(title);
    const std::string body = wideToUtf8Lossy(text);
    if (hasDisplay()) {
        // Only the first tool found is used; if it fails, the text goes to standard error and the
        // later tools are not tried.
        if (auto zenity = findInPath("zenity"); !zenity.empty()) {
            // --no-markup shows the text as written rather than reading it as markup.
            if (runTool({zenity, "--error", "--no-markup", "--title=" + t, "--text=" + body})) return {};
        } else if (auto kdialog = findInPath("kdialog"); !kdialog.empty()) {
            if (runTool({kdialog, "--title", t, "--error", body})) return {};
        } else if (auto xmessage = findInPath("xmessage"); !xmessage.empty()) {
            // The title leads the body text here because this call passes no separate title.
            if (runTool({xmessage, "-center", "-buttons", "OK:0", t + "\n\n" + body})) return {};
        }
    }
    return writeStandardError(t + "\n" + body + "\n");
}

void openLink(const std::wstring& url) {
    const std::string link = wideToUtf8Lossy(url);
    if (hasDisplay()) {
        // The opener is started without waiting, so only a failure to start falls through to the
        // message.
        if (auto opener = findInPath("xdg-open"); !opener.empty() && posix::startTool({opener, link})) return;
    }
    (void)writeStandardError("More help: " + link + "\n");
}

}  // namespace platform
