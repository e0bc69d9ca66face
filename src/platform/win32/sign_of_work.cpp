#include "platform/sign_of_work.h"

#include <windows.h>

#include <string>

#include "platform/system_error.h"

namespace platform {

struct SignOfWork::State {
    HANDLE process;
};

SignOfWork::SignOfWork() = default;
SignOfWork::~SignOfWork() { stop(); }

std::error_code SignOfWork::start() {
    if (running()) return {};
    stop();
    std::wstring commandLine =
        L"cmd.exe /k \"for /l %a in () do (cls && echo . && timeout /t 2 > NUL && cls && echo .. && timeout /t 2 > "
        L"NUL && cls && echo ... && timeout /t 2 > NUL)\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // A console of its own: started from a console program it would
    // otherwise clear and draw over that program's console.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr,
                        &startup, &info))
        return lastSystemError();
    CloseHandle(info.hThread);
    state_ = std::make_unique<State>(State{info.hProcess});
    return {};
}

// The console's window closes with its process; a "timeout" it started ends
// within its two seconds.
void SignOfWork::stop() {
    if (!state_) return;
    TerminateProcess(state_->process, 0);
    WaitForSingleObject(state_->process, 5000);
    CloseHandle(state_->process);
    state_.reset();
}

bool SignOfWork::running() const {
    return state_ && WaitForSingleObject(state_->process, 0) == WAIT_TIMEOUT;
}

}  // namespace platform
