#pragma once
// Another program started by this one.
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/result.h"

namespace platform {

class ChildProcess {
public:
    ChildProcess();
    ~ChildProcess();  // waits for a started child that was not waited for
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the program with these arguments, which it receives exactly as
    // given (spaces, quotes and backslashes included).
    [[nodiscard]] std::error_code start(const std::wstring& program, const std::vector<std::wstring>& arguments);
    // Waits for the child to end and gives its exit code. A child that ended
    // abnormally has a code that is not 0: on Windows the exception's code,
    // on POSIX 128 plus the number of the signal that ended it, as shells
    // report it. no_child_process when no child was started since the last
    // wait.
    [[nodiscard]] Result<int> wait();

private:
    struct State;  // the platform's process handle
    std::unique_ptr<State> state_;
};

// Sets a variable of this process's environment, inherited by the children it
// starts from now on.
[[nodiscard]] std::error_code setEnvironmentVariable(const std::string& name, const std::wstring& value);
// A variable of this process's environment as it is now; nullopt when unset.
std::optional<std::wstring> environmentVariable(const std::string& name);

}  // namespace platform
