/*
 * Runs a mutex-guarded deque of tasks on the thread that calls run, fed by post from any thread.
 * quit sets ended_, after which post refuses new tasks and run returns.
 */
#include "engine/host_queue.h"

namespace engine {

bool HostQueue::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (ended_) return false;
        tasks_.push_back(std::move(task));
    }
    changed_.notify_one();
    return true;
}

void HostQueue::run(const std::function<void()>& tick, std::chrono::milliseconds period) {
    auto nextTick = std::chrono::steady_clock::now() + period;
    std::unique_lock lock(mutex_);
    while (!ended_) {
        // Wakes for a new task, for quit, or when the tick falls due.
        changed_.wait_until(lock, nextTick, [&] { return ended_ || !tasks_.empty(); });
        if (ended_) break;
        if (!tasks_.empty()) {
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            // Run unlocked, so other threads can post meanwhile and the task itself may post.
            // Taking one task per pass lets the tick check below run between tasks.
            task();
            lock.lock();
        }
        if (std::chrono::steady_clock::now() >= nextTick) {
            lock.unlock();
            if (tick) tick();
            lock.lock();
            // Counted from the end of the tick, so a slow tick delays the next one instead of
            // letting ticks pile up.
            nextTick = std::chrono::steady_clock::now() + period;
        }
    }
}

void HostQueue::quit() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
        dropped.swap(tasks_);
    }
    changed_.notify_all();
    // Destroyed outside the lock: their waiters wake with a broken promise.
}

bool HostQueue::ended() const {
    std::lock_guard lock(mutex_);
    return ended_;
}

}  // namespace engine
