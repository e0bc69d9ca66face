/*
 * Keeps every page event as its finished event-stream text under one mutex, numbered by a counter
 * that only rises. push builds that text and wakes readers through the condition variable. after
 * and collect block on the same variable until a number above theirs exists, the wait runs out or
 * stop is called, then copy events out from firstAfter. startDocument empties the deque but leaves
 * the counter, and stop makes every later wait return at once.
 */
#include "engine/event_queue.h"

#include <algorithm>

namespace engine {

uint64_t EventQueue::push(std::string name, std::string data) {
    uint64_t number;
    {
        std::lock_guard lock(mutex_);
        // Numbering and appending under the same lock keeps the deque sorted by number, which the
        // binary search in firstAfter needs.
        number = ++last_;
        const std::string id = std::to_string(number);
        Stored event{number, {}, 0, static_cast<uint32_t>(name.size()), 0, static_cast<uint32_t>(data.size())};
        event.wire.reserve(id.size() + name.size() + data.size() + 22);
        event.wire.append("id: ").append(id).append("\nevent: ");
        // For push("call", "{}") as number 7 the text is "id: 7\nevent: call\ndata: {}\n\n", with
        // nameAt 13 and dataAt 24.
        event.nameAt = static_cast<uint32_t>(event.wire.size());
        event.wire.append(name).append("\ndata: ");
        event.dataAt = static_cast<uint32_t>(event.wire.size());
        event.wire.append(data).append("\n\n");
        events_.push_back(std::move(event));
    }
    // Notified after the lock is released, so woken readers need not block on the mutex at once.
    changed_.notify_all();
    return number;
}

// Numbers are consecutive from the document's first event.
std::deque<EventQueue::Stored>::iterator EventQueue::firstAfter(uint64_t number) {
    // Finds the first event whose number exceeds `number`, or end() when none does, as right after
    // startDocument.
    return std::lower_bound(events_.begin(), events_.end(), number + 1,
                            [](const Stored& event, uint64_t n) { return event.number < n; });
}

std::vector<PageEvent> EventQueue::after(uint64_t after, std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, wait, [&] { return stopped_ || last_ > after; });
    std::vector<PageEvent> out;
    if (stopped_) return out;
    for (auto it = firstAfter(after); it != events_.end(); ++it)
        out.push_back({it->number, it->wire.substr(it->nameAt, it->nameSize), it->wire.substr(it->dataAt, it->dataSize)});
    return out;
}

uint64_t EventQueue::collect(uint64_t after, std::chrono::milliseconds wait, std::string& out) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, wait, [&] { return stopped_ || last_ > after; });
    if (stopped_) return after;
    const auto first = firstAfter(after);
    // Sums the sizes first, so `out` grows once rather than once per event.
    size_t size = out.size();
    for (auto it = first; it != events_.end(); ++it) size += it->wire.size();
    out.reserve(size);
    for (auto it = first; it != events_.end(); ++it) {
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
