/*
 * Runs submitted jobs on the Windows thread pool with one work object per job. The jobs are kept
 * in a list under a mutex until waitForAll waits for each one and closes it. The destructor also
 * waits, so no callback outlives its job.
 */
#include "platform/background_work.h"

#include <windows.h>

#include <mutex>

#include "platform/system_error.h"

namespace platform {

// One thread-pool work object per job; waiting for all waits for each.
struct BackgroundWork::State {
    struct Job {
        std::function<void()> run;
        PTP_WORK work = nullptr;
    };
    std::mutex mutex;
    std::vector<std::unique_ptr<Job>> jobs;

    static VOID CALLBACK Run(PTP_CALLBACK_INSTANCE, PVOID context, PTP_WORK) {
        auto* job = static_cast<Job*>(context);
        job->run();
        job->run = nullptr;  // what the job holds goes before it counts as ended
    }
};

BackgroundWork::BackgroundWork() : state_(std::make_unique<State>()) {}

BackgroundWork::~BackgroundWork() { waitForAll(); }

std::error_code BackgroundWork::submit(std::function<void()> job) {
    auto entry = std::make_unique<State::Job>();
    entry->run = std::move(job);
    entry->work = CreateThreadpoolWork(&State::Run, entry.get(), nullptr);
    // When the work object cannot be created, the entry and its job are dropped without running.
    if (!entry->work) return lastSystemError();
    std::lock_guard lock(state_->mutex);
    SubmitThreadpoolWork(entry->work);
    state_->jobs.push_back(std::move(entry));
    return {};
}

void BackgroundWork::waitForAll() {
    // Jobs may submit more jobs while they run, so the list is taken again until it comes back
    // empty.
    for (;;) {
        std::vector<std::unique_ptr<State::Job>> jobs;
        {
            std::lock_guard lock(state_->mutex);
            jobs.swap(state_->jobs);
        }
        if (jobs.empty()) return;
        for (auto& job : jobs) {
            WaitForThreadpoolWorkCallbacks(job->work, FALSE);
            CloseThreadpoolWork(job->work);
        }
    }
}

}  // namespace platform
