#pragma once
// Another program started by this one.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();  // waits for a started child that was not waited for
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the program with these arguments; false when it cannot start.
    bool start(const std::wstring& program, const std::vector<std::wstring>& arguments);
    // Waits for the child to end; its exit code, nullopt when it crashed or
    // was never started.
    std::optional<int> wait();

private:
    intptr_t handle_ = 0;  // process id on POSIX, process handle on Windows
    bool running_ = false;
};

// Sets a variable of this process's environment, inherited by its children.
void setEnvironmentVariable(const std::string& name, const std::wstring& value);

}  // namespace platform
