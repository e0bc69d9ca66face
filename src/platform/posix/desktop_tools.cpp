/*
 * Finds desktop programs on PATH and runs them through one spawn helper. runTool waits and reports
 * the exit code; startTool leaves the child running and never reaps it.
 */
#include "platform/posix/desktop_tools.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace platform::posix {
namespace {

bool spawn(const std::vector<std::string>& args, pid_t& pid) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // posix_spawn does no PATH search, so args[0] must be a full path.
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0;
}

}  // namespace

bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as absent.
    return (x && *x) || (wayland && *wayland);
}

std::string findInPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Empty PATH entries are skipped, so "::" does not mean the working folder.
        if (!dir.empty()) {
            const std::string candidate = dir + "/" + program;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

std::optional<int> runTool(const std::vector<std::string>& args) {
    pid_t pid;
    if (!spawn(args, pid)) return std::nullopt;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return std::nullopt;
    // A tool killed by a signal gives nullopt, just like one that could not start.
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

bool startTool(const std::vector<std::string>& args) {
    pid_t pid;
    // The pid is dropped; the child is never waited for.
    return spawn(args, pid);
}

}  // namespace platform::posix
