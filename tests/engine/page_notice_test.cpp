// A window whose page never connects says so, with the page's address, and
// ends once the notice is closed; with dialogs turned off (as in every test
// run) the notice does not wait for anyone.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/engine_window.h"

namespace {

using namespace std::chrono_literals;

// Runs the window's loop on a thread; true when it ended by itself within
// `limit`.
bool loopEndsWithin(engine::PageWindow& window, std::chrono::milliseconds limit) {
    std::atomic<bool> ended{false};
    std::thread loop([&] {
        window.runLoop();
        ended = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ended && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    const bool byItself = ended;
    window.close();
    loop.join();
    return byItself;
}

TEST(PageNotice, APageThatNeverConnectsIsToldWithTheAddressAndTheLoopEnds) {
    engine::PageWindow window(ENGINE_SHOW_NOTHING, 1000, 600, 300ms);
    ASSERT_FALSE(window.start());
    ASSERT_TRUE(window.loadHtml("<html><head></head><body></body></html>"));
    testing::internal::CaptureStderr();
    const bool ended = loopEndsWithin(window, 10s);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ended);
    EXPECT_NE(said.find("did not open"), std::string::npos) << said;
    EXPECT_NE(said.find(window.url()), std::string::npos) << said;
}

TEST(PageNotice, AConnectedPageHearsNoNoticeAndTheLoopGoesOn) {
    engine::PageWindow window(ENGINE_SHOW_NOTHING, 1000, 600, 300ms);
    ASSERT_FALSE(window.start());
    ASSERT_TRUE(window.loadHtml("<html><head></head><body></body></html>"));
    // The page's event stream, open for the whole wait.
    const std::string url = window.url();
    const size_t hostEnd = url.find('/', 7);
    std::atomic<bool> reading{true};
    std::thread page([&] {
        httplib::Client client(url.substr(0, hostEnd));
        client.Get(url.substr(hostEnd) + "events?document=1",
                   [&](const char*, size_t) { return reading.load(); });
    });
    while (!window.pageConnected()) std::this_thread::sleep_for(10ms);
    testing::internal::CaptureStderr();
    const bool ended = loopEndsWithin(window, 1500ms);
    const std::string said = testing::internal::GetCapturedStderr();
    reading = false;
    page.join();
    EXPECT_FALSE(ended);
    EXPECT_EQ(said.find("did not open"), std::string::npos) << said;
}

}  // namespace
