#include "platform/desktop.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/text_encoding.h"

extern char** environ;

namespace platform {
namespace {

bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

std::string findInPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty()) {
            const std::string candidate = dir + "/" + program;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

// Runs a program; when `wait`, until it ends normally. False when it could not
// run or did not end normally.
bool run(const std::vector<std::string>& args, bool wait) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    if (!wait) return true;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status);
}

}  // namespace

// Stands in for MessageBoxW: a desktop dialog tool when a display exists,
// otherwise the text on standard error (a terminal user reads it there).
std::error_code showErrorBox(const std::wstring& title, const std::wstring& text) {
    const std::string t = wideToUtf8Lossy(title);
    const std::string body = wideToUtf8Lossy(text);
    if (hasDisplay()) {
        if (auto zenity = findInPath("zenity"); !zenity.empty()) {
            if (run({zenity, "--error", "--no-markup", "--title=" + t, "--text=" + body}, true)) return {};
        } else if (auto kdialog = findInPath("kdialog"); !kdialog.empty()) {
            if (run({kdialog, "--title", t, "--error", body}, true)) return {};
        } else if (auto xmessage = findInPath("xmessage"); !xmessage.empty()) {
            if (run({xmessage, "-center", "-buttons", "OK:0", t + "\n\n" + body}, true)) return {};
        }
    }
    return writeStandardError(t + "\n" + body + "\n");
}

void openLink(const std::wstring& url) {
    const std::string link = wideToUtf8Lossy(url);
    if (hasDisplay()) {
        if (auto opener = findInPath("xdg-open"); !opener.empty() && run({opener, link}, false)) return;
    }
    (void)writeStandardError("More help: " + link + "\n");
}

}  // namespace platform
