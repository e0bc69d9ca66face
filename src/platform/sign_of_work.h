#pragma once
// A console that shows the user, while a long job runs without a window,
// that something is happening: on Windows a console process drawing ".",
// ".." and "..." in turn; elsewhere nothing (the job reports progress on its
// terminal).
#include <memory>
#include <system_error>

namespace platform {

class SignOfWork {
public:
    SignOfWork();
    // Ends the console if it still runs.
    ~SignOfWork();
    SignOfWork(const SignOfWork&) = delete;
    SignOfWork& operator=(const SignOfWork&) = delete;

    // Starts the console (a second call while it runs does nothing). The
    // job goes on without it, so a caller may let a failure pass.
    std::error_code start();
    // Ends the console; nothing to end is fine.
    void stop();
    // Whether a console started here still runs.
    bool running() const;

private:
    struct State;  // the console's process
    std::unique_ptr<State> state_;
};

}  // namespace platform
