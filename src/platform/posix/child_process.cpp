/*
 * Starts one child program at a time and collects its exit code; State holds the pid while a child
 * is unreaped. wait() drops that state before it waits, so a second call gives no_child_process.
 * start() and the destructor first reap any earlier child. The file also reads and sets
 * environment variables.
 */
#include "platform/child_process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>

#include "platform/posix/posix_path.h"
#include "platform/system_error.h"
#include "platform/text_encoding.h"

extern char** environ;

namespace platform {

struct ChildProcess::State {
    pid_t pid;
};

ChildProcess::ChildProcess() = default;
// Destruction blocks until a running child ends.
ChildProcess::~ChildProcess() { (void)wait(); }

std::error_code ChildProcess::start(const std::wstring& program, const std::vector<std::wstring>& arguments) {
    (void)wait();
    // The program goes through nativePath as a path; arguments only become UTF-8.
    std::vector<std::string> args{posix::nativePath(program)};
    for (const auto& a : arguments) args.push_back(wideToUtf8Lossy(a));
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    // posix_spawn returns its error rather than setting errno; a program that
    // cannot be executed is reported here too.
    if (const int error = posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ)) return systemError(error);
    state_ = std::make_unique<State>(State{pid});
    return {};
}

Result<int> ChildProcess::wait() {
    if (!state_) return std::make_error_code(std::errc::no_child_process);
    const pid_t pid = state_->pid;
    // The state goes before waitpid, so even a failed wait forgets the child.
    state_.reset();
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return lastSystemError();
    // A child ended by a signal gives 128 plus its number, as shells report it: signal 9 gives
    // 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

std::error_code setEnvironmentVariable(const std::string& name, const std::wstring& value) {
    // The 1 replaces a value that is already set.
    return ::setenv(name.c_str(), wideToUtf8Lossy(value).c_str(), 1) == 0 ? std::error_code() : lastSystemError();
}

std::optional<std::wstring> environmentVariable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return utf8ToWideLossy(value);
}

}  // namespace platform
