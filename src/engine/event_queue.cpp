#include "engine/event_queue.h"

#include <algorithm>

namespace engine {

uint64_t EventQueue::push(std::string name, std::string data) {
    uint64_t number;
    {
        std::lock_guard lock(mutex_);
        number = ++last_;
        const std::string id = std::to_string(number);
        std::string wire;
        wire.reserve(id.size() + name.size() + data.size() + 22);
        wire.append("id: ").append(id).append("\nevent: ").append(name).append("\ndata: ").append(data).append("\n\n");
        events_.push_back({number, std::move(name), std::move(data), std::move(wire)});
    }
    changed_.notify_all();
    return number;
}

std::vector<PageEvent> EventQueue::after(uint64_t after, std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, wait, [&] { return stopped_ || last_ > after; });
    std::vector<PageEvent> out;
    if (stopped_) return out;
    // Numbers are consecutive from the document's first event.
    auto it = std::lower_bound(events_.begin(), events_.end(), after + 1,
                               [](const PageEvent& event, uint64_t number) { return event.number < number; });
    out.assign(it, events_.end());
    return out;
}

uint64_t EventQueue::collect(uint64_t after, std::chrono::milliseconds wait, std::string& out) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, wait, [&] { return stopped_ || last_ > after; });
    if (stopped_) return after;
    auto it = std::lower_bound(events_.begin(), events_.end(), after + 1,
                               [](const PageEvent& event, uint64_t number) { return event.number < number; });
    size_t size = out.size();
    for (auto next = it; next != events_.end(); ++next) size += next->wire.size();
    out.reserve(size);
    for (; it != events_.end(); ++it) {
        out += it->wire;
        after = it->number;
    }
    return after;
}

void EventQueue::startDocument() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

void EventQueue::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
}

bool EventQueue::stopped() const {
    std::lock_guard lock(mutex_);
    return stopped_;
}

}  // namespace engine
