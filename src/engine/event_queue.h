#pragma once
// The program's calls of page functions, numbered in the order they were made.
// The page's event stream reads them from the last number it saw, so a page
// that connects late or reconnects receives every call of its document.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

struct PageEvent {
    uint64_t number;
    std::string name;  // "call" or "reload"
    std::string data;  // JSON text
};

class EventQueue {
public:
    // Appends an event; callable from any thread. Returns its number.
    uint64_t push(std::string name, std::string data);
    // The events numbered above `after`, waiting up to `wait` for one when
    // there is none yet. Empty when the wait ran out or the queue stopped.
    std::vector<PageEvent> after(uint64_t after, std::chrono::milliseconds wait);
    // The same for the stream: appends the events' wire text to `out` and
    // returns the last number sent (`after` when none).
    uint64_t collect(uint64_t after, std::chrono::milliseconds wait, std::string& out);
    // A new document starts: its page must not see the old document's calls.
    // Numbers go on rising, so no page mistakes a new call for one it saw.
    void startDocument();
    // Wakes every waiting reader for good.
    void stop();
    bool stopped() const;

private:
    // Kept once, as the stream sends it; the name and data are read back
    // from the text.
    struct Stored {
        uint64_t number;
        std::string wire;
        uint32_t nameAt, nameSize, dataAt, dataSize;
    };
    std::deque<Stored>::iterator firstAfter(uint64_t number);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Stored> events_;
    uint64_t last_ = 0;
    bool stopped_ = false;
};

}  // namespace engine
