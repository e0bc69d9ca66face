#pragma once
// Work for the one message-loop thread. The server answers on its own
// threads, but every native call and host callback must run where the host
// expects it: on the thread running the loop, one at a time, so two page
// requests never share the host's state.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>

namespace engine {

class HostQueue {
public:
    // Queues the task for the loop; false when the loop has ended.
    bool post(std::function<void()> task);

    // Runs `work` on the loop thread and waits for its answer; nullopt when
    // the loop ended before it ran.
    template <class T>
    std::optional<T> call(std::function<T()> work) {
        auto promise = std::make_shared<std::promise<T>>();
        auto answer = promise->get_future();
        // The task holds the only reference: dropping it unrun breaks the promise.
        if (!post([promise = std::move(promise), work = std::move(work)] { promise->set_value(work()); }))
            return std::nullopt;
        try {
            return answer.get();
        } catch (const std::future_error&) {
            return std::nullopt;  // dropped unrun when the loop ended
        }
    }

    // Runs queued tasks on the calling thread until quit(); `tick` runs
    // between tasks about every `period`.
    void run(const std::function<void()>& tick, std::chrono::milliseconds period);
    // Ends the loop; from any thread. Tasks not yet run are dropped.
    void quit();
    bool ended() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> tasks_;
    bool ended_ = false;
};

}  // namespace engine
