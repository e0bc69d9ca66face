/*
 * Opens a link in the first Chromium-family browser found on PATH, as an app window of the given
 * size with its own profile under the temporary folder, and falls back to xdg-open. Children are
 * started and never waited for.
 */
#include "platform/browser_window.h"

#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/text_encoding.h"

extern char** environ;

namespace platform {
namespace {

std::string findInPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    // When PATH is unset, these two folders are searched.
    const std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Empty PATH entries are skipped, so "::" does not search the working folder.
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return dir + "/" + program;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

bool spawnDetached(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    // posix_spawn does no PATH search here, so args[0] must be the full path found above.
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0;
}

}  // namespace

bool openBrowserWindow(const std::wstring& url, int width, int height) {
    const std::string link = wideToUtf8Lossy(url);
    // A profile folder of its own keeps the window apart from the user's normal browser session.
    const std::string profile = wideToUtf8Lossy(temporaryFolder()) + "/gearsmithy-page-profile";
    for (const char* name : {"chromium", "chromium-browser", "google-chrome", "microsoft-edge"}) {
        const std::string browser = findInPath(name);
        if (browser.empty()) continue;
        // A browser that fails to start does not end the search; the next name is tried.
        if (spawnDetached({browser, "--app=" + link,
                           "--window-size=" + std::to_string(width) + "," + std::to_string(height),
                           "--user-data-dir=" + profile, "--no-first-run", "--no-default-browser-check"}))
            return true;
    }
    const std::string opener = findInPath("xdg-open");
    return !opener.empty() && spawnDetached({opener, link});
}

}  // namespace platform
