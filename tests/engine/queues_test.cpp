// The numbered queue of calls to the page and the message loop's work queue.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/event_queue.h"
#include "engine/host_queue.h"

using namespace std::chrono_literals;

namespace {

TEST(EventQueue, NumbersInOrderAndReadsFromAnyNumber) {
    engine::EventQueue queue;
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(queue.push("call", std::to_string(i)), static_cast<uint64_t>(i));
    // after(n, wait) returns the entries numbered above n. With a zero wait it returns at once, so
    // after(0) yields all five and after(3) yields numbers 4 and 5.
    const auto all = queue.after(0, 0ms);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[4].data, "5");
    const auto rest = queue.after(3, 0ms);
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[0].number, 4u);
    // Nothing is numbered above 5, so the reader waits out its 10 ms and gets an empty list.
    EXPECT_TRUE(queue.after(5, 10ms).empty());

    // A new document forgets the old calls but not the numbers.
    queue.startDocument();
    EXPECT_TRUE(queue.after(0, 0ms).empty());
    // startDocument empties the queue but keeps the counter, so the next push is numbered 6, not
    // 1.
    EXPECT_EQ(queue.push("call", "6"), 6u);
    const auto fresh = queue.after(0, 0ms);
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].number, 6u);
}

TEST(EventQueue, AWaitingReaderWakesForAPushAndForStop) {
    engine::EventQueue queue;
    std::thread pusher([&] {
        std::this_thread::sleep_for(20ms);
        queue.push("call", "x");
    });
    // after blocks until the push made 20 ms later and returns as soon as it arrives, well within
    // the 10 s limit.
    const auto got = queue.after(0, 10s);
    pusher.join();
    ASSERT_EQ(got.size(), 1u);

    std::thread stopper([&] {
        std::this_thread::sleep_for(20ms);
        queue.stop();
    });
    const auto start = std::chrono::steady_clock::now();
    // stop wakes the blocked reader with an empty list. The 5 s bound shows it did not wait out
    // the full 10 s.
    EXPECT_TRUE(queue.after(1, 10s).empty());
    stopper.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_TRUE(queue.stopped());
}

TEST(HostQueue, CallsRunOnTheLoopThreadInOrder) {
    engine::HostQueue queue;
    std::thread::id loopId;
    std::thread loop([&] {
        loopId = std::this_thread::get_id();
        // The loop runs with no tick and a 50 ms idle interval until quit. Only this thread runs
        // the queued calls.
        queue.run(nullptr, 50ms);
    });
    std::vector<int> order;
    for (int i = 0; i < 20; ++i) {
        // call blocks its caller until the loop thread has run the function, then returns the
        // result as an optional. Because of that, `order` is only written on the loop thread, one
        // call at a time.
        auto id = queue.call<std::thread::id>([&, i] {
            order.push_back(i);
            return std::this_thread::get_id();
        });
        ASSERT_TRUE(id);
        EXPECT_NE(*id, std::this_thread::get_id());
    }
    queue.quit();
    loop.join();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(order[i], i);
    // Once the loop has ended, call returns an empty optional at once instead of blocking.
    EXPECT_FALSE(queue.call<int>([] { return 1; })) << "the loop has ended";
}

TEST(HostQueue, WaitingCallsEndWhenTheLoopEndsUnrun) {
    engine::HostQueue queue;  // no loop runs it yet
    std::atomic<bool> ran{false};
    std::optional<int> answer = 5;
    std::thread caller([&] {
        // With no loop running, the call waits. quit then ends it with an empty optional, and the
        // function is never run.
        answer = queue.call<int>([&] {
            ran = true;
            return 1;
        });
    });
    std::this_thread::sleep_for(20ms);
    queue.quit();
    caller.join();
    EXPECT_FALSE(answer);
    EXPECT_FALSE(ran);
}

TEST(HostQueue, TheTickRunsWhileIdle) {
    engine::HostQueue queue;
    int ticks = 0;
    // When no call is waiting, the tick runs every 5 ms. quit from inside the tick ends run on
    // this same thread, so ticks stops at exactly 3.
    queue.run(
        [&] {
            if (++ticks == 3) queue.quit();
        },
        5ms);
    EXPECT_EQ(ticks, 3);
}

}  // namespace
