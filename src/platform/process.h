#pragma once
// The running program and the programs it starts.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Full path of the running executable; empty if the system cannot tell.
std::wstring executablePath();

// A program started with arguments, running beside this one.
class ChildProcess {
public:
    ChildProcess() = default;
    // Waits for a child still running.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool start(const std::wstring& executable, const std::vector<std::wstring>& arguments);
    // Waits for the child to end; its exit code, or -1 if it could not be waited for.
    int wait();

private:
    intptr_t handle_ = -1;
};

}  // namespace platform
