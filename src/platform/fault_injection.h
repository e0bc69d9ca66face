#pragma once
// A test-only way to make the file layer fail. Every file operation of the
// platform layer passes its kind to `injectedFault` before it calls the system;
// while no test has armed the seam that is one relaxed atomic load. A test
// arms it to fail the Nth counted call with an error of its choosing, and so
// can prove that a failure at any step leaves files as they were.
#include <atomic>
#include <cstdint>
#include <system_error>

namespace platform {

enum class FileCall : uint8_t {
    Open,
    Read,
    Write,
    SetSize,
    Flush,
    Rename,
    Remove,
    CreateDirectory,
    Copy,
};

namespace faults {

// From now on, count file calls; the `nth` one (1-based) fails with `error`
// and every call after it succeeds again. `nth` 0 only counts.
void arm(uint64_t nth, std::error_code error);
// Stops counting and failing.
void disarm();
// Calls counted since the last arm().
uint64_t callsCounted();
// True once the armed failure has been delivered.
bool fired();

namespace detail {
extern std::atomic<bool> armed;
std::error_code count(FileCall call);
}  // namespace detail

}  // namespace faults

// The error the calling operation must report instead of calling the system;
// empty when it should proceed.
inline std::error_code injectedFault(FileCall call) {
    if (!faults::detail::armed.load(std::memory_order_relaxed)) return {};
    return faults::detail::count(call);
}

// Disarms the seam when a test scope ends, whatever way it ends.
class ScopedFault {
public:
    ScopedFault(uint64_t nth, std::error_code error) { faults::arm(nth, error); }
    ~ScopedFault() { faults::disarm(); }
    ScopedFault(const ScopedFault&) = delete;
    ScopedFault& operator=(const ScopedFault&) = delete;
};

}  // namespace platform
