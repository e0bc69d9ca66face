/*
 * Finds this program's executable and runs other programs as children. start spawns the executable
 * with the current environment and keeps its pid. wait reaps that child and returns its exit
 * status. The destructor waits too, so destroying a ChildProcess blocks until its child ends.
 */
#include "platform/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/posix_path.h"
#include "platform/text_encoding.h"

extern char** environ;

namespace platform {

std::wstring executablePath() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer));
    // A result that fills the whole buffer may be cut short, so it yields an empty path.
    if (n <= 0 || n == static_cast<ssize_t>(sizeof(buffer))) return {};
    return utf8ToWideLossy(std::string_view(buffer, static_cast<size_t>(n)));
}

ChildProcess::~ChildProcess() { wait(); }

bool ChildProcess::start(const std::wstring& executable, const std::vector<std::wstring>& arguments) {
    // Any earlier child is reaped before a new one is started.
    wait();
    std::vector<std::string> words{posix::nativePath(executable)};
    for (const std::wstring& a : arguments) words.push_back(wideToUtf8Lossy(a));
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid;
    // The executable is taken as a path, with no PATH search. argv points into words, which must
    // outlive this call.
    if (::posix_spawn(&pid, words[0].c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    handle_ = pid;
    return true;
}

int ChildProcess::wait() {
    if (handle_ < 0) return -1;
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(static_cast<pid_t>(handle_), &status, 0);
    } while (result < 0 && errno == EINTR);
    handle_ = -1;
    if (result < 0) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A signalled child gives 128 plus the signal, so signal 9 gives 137.
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace platform
