#include "platform/background_work.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

// Stands in for the Windows thread pool: workers start on demand, up to a
// few, and stay until the owner goes.
struct BackgroundWork::State {
    static constexpr size_t kMaxWorkers = 4;

    std::mutex mutex;
    std::condition_variable jobsChanged;
    std::deque<std::function<void()>> queue;
    size_t idle = 0;
    size_t unfinished = 0;  // queued or running
    bool stopping = false;
    std::vector<std::thread> workers;

    void work() {
        std::unique_lock lock(mutex);
        for (;;) {
            ++idle;
            jobsChanged.wait(lock, [&] { return stopping || !queue.empty(); });
            --idle;
            if (queue.empty()) return;  // stopping with nothing left
            std::function<void()> job = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            job();
            job = nullptr;  // what the job holds goes before it counts as ended
            lock.lock();
            --unfinished;
            jobsChanged.notify_all();
        }
    }
};

BackgroundWork::BackgroundWork() : state_(std::make_unique<State>()) {}

BackgroundWork::~BackgroundWork() {
    waitForAll();
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->jobsChanged.notify_all();
    for (std::thread& worker : state_->workers) worker.join();
}

std::error_code BackgroundWork::submit(std::function<void()> job) {
    std::lock_guard lock(state_->mutex);
    if (state_->idle == 0 && state_->workers.size() < State::kMaxWorkers) {
        try {
            state_->workers.emplace_back([state = state_.get()] { state->work(); });
        } catch (const std::system_error& error) {
            if (state_->workers.empty()) return error.code();
        }
    }
    state_->queue.push_back(std::move(job));
    ++state_->unfinished;
    state_->jobsChanged.notify_all();
    return {};
}

void BackgroundWork::waitForAll() {
    std::unique_lock lock(state_->mutex);
    state_->jobsChanged.wait(lock, [&] { return state_->unfinished == 0; });
}

}  // namespace platform
