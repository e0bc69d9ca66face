#include "platform/child_process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

#include "platform/posix/posix_path.h"
#include "platform/text_encoding.h"

extern char** environ;

namespace platform {

ChildProcess::~ChildProcess() { wait(); }

bool ChildProcess::start(const std::wstring& program, const std::vector<std::wstring>& arguments) {
    wait();
    std::vector<std::string> args{posix::nativePath(program)};
    for (const auto& a : arguments) args.push_back(wideToUtf8Lossy(a));
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    handle_ = pid;
    running_ = true;
    return true;
}

std::optional<int> ChildProcess::wait() {
    if (!running_) return std::nullopt;
    running_ = false;
    int status = 0;
    if (waitpid(static_cast<pid_t>(handle_), &status, 0) < 0 || !WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

void setEnvironmentVariable(const std::string& name, const std::wstring& value) {
    ::setenv(name.c_str(), wideToUtf8Lossy(value).c_str(), 1);
}

}  // namespace platform
