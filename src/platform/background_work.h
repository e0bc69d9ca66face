#pragma once
// Work that runs beside the main thread, so the page stays responsive while
// the mod installs. Windows: work items of the process's thread pool; POSIX:
// a small pool of threads of the same behaviour (each submitted job runs once
// on some worker, jobs may run side by side, the owner can wait for all).
#include <functional>
#include <memory>
#include <system_error>

namespace platform {

class BackgroundWork {
public:
    BackgroundWork();
    // Waits for every submitted job first: a job may refer to its owner.
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Queues the job; the system's reason when no worker can take it. The job
    // must not throw: what it throws is lost with the worker.
    [[nodiscard]] std::error_code submit(std::function<void()> job);
    // Returns once every job submitted so far has ended.
    void waitForAll();

private:
    struct State;  // the pool and the jobs it has not ended
    std::unique_ptr<State> state_;
};

}  // namespace platform
