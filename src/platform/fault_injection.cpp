/*
 * Holds a single fault plan behind a mutex. arm() resets the count and the target call, and
 * count() numbers every file call while armed, returning the chosen error only for the nth.
 * disarm() clears the flag that the header's inline check reads.
 */
#include "platform/fault_injection.h"

#include <mutex>

namespace platform::faults {
namespace detail {
std::atomic<bool> armed{false};
}  // namespace detail

namespace {

struct Plan {
    std::mutex lock;
    uint64_t nth = 0;
    uint64_t counted = 0;
    std::error_code error;
    bool fired = false;
};

Plan& plan() {
    static Plan p;
    return p;
}

}  // namespace

void arm(uint64_t nth, std::error_code error) {
    std::lock_guard guard(plan().lock);
    plan().nth = nth;
    plan().counted = 0;
    plan().error = error;
    plan().fired = false;
    detail::armed.store(true);
}

void disarm() {
    detail::armed.store(false);
    std::lock_guard guard(plan().lock);
    plan().nth = 0;
}

uint64_t callsCounted() {
    std::lock_guard guard(plan().lock);
    return plan().counted;
}

bool fired() {
    std::lock_guard guard(plan().lock);
    return plan().fired;
}

std::error_code detail::count(FileCall) {
    std::lock_guard guard(plan().lock);
    // Checked again under the lock, since disarm() may have run after the caller's unlocked check.
    if (!armed.load(std::memory_order_relaxed)) return {};
    // With nth 0 no count ever matches; every call after the nth passes again.
    if (++plan().counted != plan().nth) return {};
    plan().fired = true;
    return plan().error;
}

}  // namespace platform::faults
