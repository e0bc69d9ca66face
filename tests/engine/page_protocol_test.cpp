// The page engine as a page sees it: native calls, values, the ordered event
// stream, files, security and the end of the window, over its real server.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/engine_harness.h"
#include "engine/page_server.h"

using engine::Json;

namespace {

const char kPage[] = "<!doctype html><html><head><link rel=\"stylesheet\" href=\"template-files:app.css\"></head>"
                     "<body><img src=\"template-files:logo.png\"></body></html>";

// Each test gets a fresh harness. SetUp registers the natives before loading the page and starting
// the loop, so calls made by the tests find them.
class PageProtocol : public testing::Test {
protected:
    void SetUp() override {
        // Indexing args[0] depends on exact argument-count matching: the cases in the first test
        // show that Echo called with no arguments gets 404 and never reaches this lambda.
        page.addNative("Echo", 1, [](const std::vector<Json>& args) { return args[0]; });
        page.addNative("Add", 2, [](const std::vector<Json>& args) {
            return Json(args[0].get<int>() + args[1].get<int>());
        });
        page.addNative("Nothing", 0, [](const std::vector<Json>&) { return Json(Json::value_t::discarded); });
        page.loadPage(kPage);
        page.startLoop();
    }

    EngineHarness page;
};

TEST_F(PageProtocol, NativeCallsMatchNameAndArgumentCountExactly) {
    struct Case {
        const char* name;
        Json args;
        int status;
        Json value;  // discarded: no value member
    };
    const Case cases[] = {
        {"Add", Json::array({2, 3}), 200, 5},
        {"Echo", Json::array({"x"}), 200, "x"},
        {"Nothing", Json::array(), 200, Json(Json::value_t::discarded)},
        {"Add", Json::array({2}), 404, Json(Json::value_t::discarded)},
        {"Add", Json::array({1, 2, 3}), 404, Json(Json::value_t::discarded)},
        {"add", Json::array({2, 3}), 404, Json(Json::value_t::discarded)},
        {"Echo", Json::array(), 404, Json(Json::value_t::discarded)},
        {"Missing", Json::array(), 404, Json(Json::value_t::discarded)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + c.args.dump());
        const auto [status, answer] = page.call(c.name, c.args);
        EXPECT_EQ(status, c.status);
        // A discarded expectation means the answer must lack a value member entirely, whether the
        // status is 200 or 404.
        if (c.value.is_discarded()) {
            EXPECT_FALSE(answer.contains("value")) << answer.dump();
        } else {
            EXPECT_EQ(answer["value"], c.value);
        }
    }
}

TEST_F(PageProtocol, ValuesKeepTheirTypesBytesAndNesting) {
    const Json values[] = {
        true,
        false,
        0,
        -2147483647 - 1,
        2147483647,
        1.5,
        "",
        "Установить \xF0\x9F\x9A\x97 \"quoted\"\nline",
        Json::array({1, "two", Json::array({3, Json::object({{"four", 4}})})}),
        Json::object({{"z", 1}, {"a", 2}, {"m", Json::object({{"inner", Json::array()}})}}),
        Json::object({{"$bytes", "AAEC/w=="}}),
        Json::array({Json::object({{"$bytes", ""}}), Json::object({{"image", Json::object({{"$bytes", "iVBORw=="}})}})}),
        nullptr,
    };
    for (const auto& value : values) {
        SCOPED_TRACE(value.dump());
        const auto [status, answer] = page.call("Echo", Json::array({value}));
        ASSERT_EQ(status, 200);
        // Comparing dumped text catches changes that == on parsed JSON would miss. For example,
        // the object with keys z, a, m must come back in that order, not sorted. The limits of a
        // 32-bit integer, nested arrays and $bytes objects must likewise return unchanged.
        EXPECT_EQ(answer["value"].dump(), value.dump());  // same text: same types and key order
    }
}

TEST_F(PageProtocol, NativeCallsAndFileRequestsRunOnTheLoopThreadOneAtATime) {
    page.addFile("template-files:app.css", "body { background: url(template-files:bg.png); }");
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    // The inside counter rises on entry and falls on exit. Seeing it above 1 means two calls
    // overlapped, and the 5 ms sleep widens the window for such an overlap to show.
    page.addNative("Slow", 0, [&](const std::vector<Json>&) {
        if (++inside > 1) ++overlaps;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        --inside;
        return Json(1);
    });
    std::vector<std::thread> callers;
    for (int i = 0; i < 6; ++i) {
        callers.emplace_back([&] {
            for (int j = 0; j < 5; ++j) {
                EXPECT_EQ(page.call("Slow", Json::array()).first, 200);
                // Each caller also fetches a file, so host callbacks compete with native calls for
                // the loop thread.
                auto answer = page.client().Get(page.prefix() + "r/template-files:app.css");
                ASSERT_TRUE(answer);
                EXPECT_EQ(answer->status, 200);
            }
        });
    }
    for (auto& caller : callers) caller.join();
    EXPECT_EQ(overlaps, 0);
    const auto threads = page.hostThreads();
    // 6 callers × 5 rounds × 2 host entries per round (one native call, one file request) = 60
    // recorded thread ids. Each id must be the loop thread's.
    ASSERT_EQ(threads.size(), 60u);
    for (const auto& id : threads) EXPECT_EQ(id, page.loopThread());
}

TEST_F(PageProtocol, CallsToThePageArriveInOrderFromAnyThreadAndReplayFromTheLastNumber) {
    const auto& api = page.api();
    // Made before any page connected, from four threads at once: each
    // thread's calls must keep their order.
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                EngineValue args[2];
                api.ValueInit(&args[0]);
                api.ValueInit(&args[1]);
                api.ValueIntDataSet(&args[0], t, ENGINE_T_INT, 0);
                api.ValueIntDataSet(&args[1], i, ENGINE_T_INT, 0);
                // Calls are made from worker threads before any page has connected, so they must
                // be queued. No result value is requested.
                EXPECT_TRUE(api.SciterCall(page.window(), "Native.progress", 2, args, nullptr));
                api.ValueClear(&args[0]);
                api.ValueClear(&args[1]);
            }
        });
    }
    for (auto& worker : workers) worker.join();

    // 4 threads × 50 calls = 200 events, numbered from 1 with no gaps across all threads.
    const auto events = page.readEvents(200);
    ASSERT_EQ(events.size(), 200u);
    std::vector<int> next(4, 0);
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].name, "call");
        EXPECT_EQ(events[i].number, i + 1);
        EXPECT_EQ(events[i].data["name"], "Native.progress");
        const int thread = events[i].data["args"][0];
        // next[thread] holds the index each worker should send next. For example, after that
        // worker's events with indexes 0 and 1, the next one must carry 2.
        EXPECT_EQ(events[i].data["args"][1], next[thread]++);
    }

    // A page that reconnects names the last event it saw and gets the rest.
    const auto rest = page.readEvents(50, 150);
    ASSERT_EQ(rest.size(), 50u);
    EXPECT_EQ(rest.front().number, 151u);
    EXPECT_EQ(rest.back().number, 200u);
}

TEST_F(PageProtocol, ANewDocumentDropsTheOldDocumentsCallsAndReloadsItsPage) {
    const auto& api = page.api();
    // This call is queued for document 1 before the second page replaces it.
    EXPECT_TRUE(api.SciterCall(page.window(), "Native.result", 0, nullptr, nullptr));
    page.loadPage("<html><head></head><body>second</body></html>");
    // The stream of document 1 is told to reload.
    const auto old = page.readEvents(1);
    ASSERT_EQ(old.size(), 1u);
    EXPECT_EQ(old[0].name, "reload");

    auto answer = page.client().Get(page.prefix());
    ASSERT_TRUE(answer);
    EXPECT_NE(answer->body.find("second"), std::string::npos);
    // The second load is numbered document 2 in the injected script tag.
    EXPECT_NE(answer->body.find("data-document=\"2\""), std::string::npos);
}

TEST_F(PageProtocol, ThePageAndItsFilesAreServedThroughTheHostCallback) {
    page.addFile("template-files:app.css", "body { background: url(template-files:bg.png); }");
    page.addFile("template-files:logo.png", std::string("\x89PNG\r\n\x1a\n", 8) + "rest");
    page.addFile("mod-images:screenshot-0", std::string("\xff\xd8\xff\xe0", 4) + "jpeg");
    // Markup stored under an image name. Its leading bytes match no image type, so it is refused
    // with 415 instead of being served.
    page.addFile("mod-images:screenshot-1", "<script>alert(1)</script>");
    auto client = page.client();

    auto html = client.Get(page.prefix());
    ASSERT_TRUE(html);
    EXPECT_EQ(html->status, 200);
    EXPECT_EQ(html->get_header_value("Content-Type"), "text/html; charset=utf-8");
    // The engine's script comes first; file names become server paths.
    EXPECT_LT(html->body.find(page.prefix() + "engine.js"), html->body.find("stylesheet"));
    EXPECT_NE(html->body.find("href=\"" + page.prefix() + "r/template-files:app.css\""), std::string::npos);

    struct Case {
        std::string url;
        int status;
        std::string type;
        std::string body;
    };
    const Case cases[] = {
        {"template-files:app.css", 200, "text/css; charset=utf-8",
         "body { background: url(" + page.prefix() + "r/template-files:bg.png); }"},
        {"template-files:logo.png", 200, "image/png", std::string("\x89PNG\r\n\x1a\n", 8) + "rest"},
        {"mod-images:screenshot-0", 200, "image/jpeg", std::string("\xff\xd8\xff\xe0", 4) + "jpeg"},
        {"mod-images:screenshot-1", 415, "", ""},
        {"template-files:missing.css", 404, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto answer = client.Get(page.prefix() + "r/" + c.url);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        if (c.status == 200) {
            EXPECT_EQ(answer->get_header_value("Content-Type"), c.type);
            EXPECT_EQ(answer->body, c.body);
        }
    }
}

TEST_F(PageProtocol, ForgedRequestsAreRefused) {
    const std::string origin = "http://127.0.0.1:" + std::to_string(page.port());
    const std::string call = Json{{"name", "Echo"}, {"args", Json::array({1})}}.dump();
    struct Case {
        const char* what;
        std::string method;
        std::string path;
        httplib::Headers headers;
        std::string body;
        int status;
    };
    // A path with the real secret's length but different digits, so the refusal comes from the
    // secret's content, not its length.
    const std::string wrongSecret = "/" + std::string(page.prefix().size() - 2, '0') + "/";
    const Case cases[] = {
        {"the page", "GET", page.prefix(), {}, "", 200},
        {"a call", "POST", page.prefix() + "call", {{"Origin", origin}}, call, 200},
        {"a call without Origin", "POST", page.prefix() + "call", {}, call, 200},
        {"no secret", "GET", "/", {}, "", 403},
        {"no secret for a file", "GET", "/r/template-files:app.css", {}, "", 403},
        {"wrong secret", "GET", wrongSecret, {}, "", 403},
        {"wrong secret for a call", "POST", wrongSecret + "call", {}, call, 403},
        {"secret cut short", "GET", page.prefix().substr(0, page.prefix().size() - 2) + "/", {}, "", 403},
        {"foreign host", "GET", page.prefix(), {{"Host", "attacker.example:" + std::to_string(page.port())}}, "", 403},
        {"localhost by name", "GET", page.prefix(), {{"Host", "localhost:" + std::to_string(page.port())}}, "", 403},
        {"other port", "GET", page.prefix(), {{"Host", "127.0.0.1:1"}}, "", 403},
        {"foreign origin", "POST", page.prefix() + "call", {{"Origin", "http://attacker.example"}}, call, 403},
        {"null origin", "POST", page.prefix() + "call", {{"Origin", "null"}}, call, 403},
        {"close from a foreign origin", "POST", page.prefix() + "close", {{"Origin", "http://a.example"}}, "", 403},
        {"oversized body", "POST", page.prefix() + "call", {{"Origin", origin}}, std::string(engine::PageServer::kMaxBody + 1, ' '), 413},
        {"not a call", "POST", page.prefix() + "call", {}, "[1,2]", 400},
        {"bad byte array", "POST", page.prefix() + "call", {},
         R"({"name":"Echo","args":[{"$bytes":"***"}]})", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto client = page.client();
        // Each case uses a new client, so one case's headers or connection state cannot carry over
        // into the next.
        httplib::Result answer = c.method == "GET" ? client.Get(c.path, c.headers)
                                                   : client.Post(c.path, c.headers, c.body, "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        // Every answer, refusals included, carries the same protections.
        EXPECT_EQ(answer->get_header_value("Referrer-Policy"), "no-referrer");
        EXPECT_EQ(answer->get_header_value("Cache-Control"), "no-store");
        EXPECT_EQ(answer->get_header_value("X-Content-Type-Options"), "nosniff");
        const auto policy = answer->get_header_value("Content-Security-Policy");
        // Scripts only from the server itself: none inline, none remote.
        EXPECT_NE(policy.find("default-src 'none';"), std::string::npos) << policy;
        EXPECT_NE(policy.find("script-src 'self';"), std::string::npos) << policy;
    }
}

TEST_F(PageProtocol, TheCloseButtonEndsTheLoop) {
    // Closing answers 204 with no body. The loop then ends on its own, checked with a five-second
    // limit.
    auto answer = page.client().Post(page.prefix() + "close", "", "text/plain");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 204);
    EXPECT_TRUE(page.waitForLoopEnd(5));
    // Calls after the end are answered, not left hanging.
    EXPECT_EQ(page.call("Echo", Json::array({1})).first, 503);
}

TEST(PageWindowEnd, LosingThePageEndsTheLoopButNotWhileBusy) {
    EngineHarness page;
    page.loadPage(kPage);
    page.startLoop();
    // While busy, losing the page must not end the loop.
    page.api().SciterSetBusy(page.window(), 1);
    // A page connects (its stream opens) and goes away again.
    page.readEvents(1, 0, 1);
    // Four seconds without a page, during which the busy flag alone keeps the loop running.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    EXPECT_FALSE(page.loopEnded()) << "an installation still runs";
    page.api().SciterSetBusy(page.window(), 0);
    // Clearing the busy flag lets the already-lost page end the loop, within six seconds.
    EXPECT_TRUE(page.waitForLoopEnd(6));
}

TEST(PageWindowEnd, AConnectedPageIsToldOnlyWhileItsStreamIsOpen) {
    EngineHarness page;
    page.loadPage("<html><head></head><body>p</body></html>");
    page.startLoop();
    EXPECT_EQ(page.api().SciterPageConnected(page.window()), 0) << "no page has connected yet";
    std::atomic<bool> seenConnected{false};
    std::thread watcher([&] {
        // Polls for up to 400 × 5 ms = 2 s, longer than the one-second stream below, so a
        // connection is seen while it is open.
        for (int i = 0; i < 400 && !seenConnected; ++i) {
            if (page.api().SciterPageConnected(page.window())) seenConnected = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    // The stream stays open while it waits for an event that never comes.
    page.readEvents(1, 0, 1);
    watcher.join();
    EXPECT_TRUE(seenConnected);
    // After the stream closes, waits up to 200 × 10 ms = 2 s for the window to report no
    // connection.
    for (int i = 0; i < 200 && page.api().SciterPageConnected(page.window()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(page.api().SciterPageConnected(page.window()), 0) << "the stream was closed";
}

TEST(PageWindowEnd, TheServerListensOnlyAt127001) {
    EngineHarness page;
    const std::string url = page.api().SciterWindowUrl(page.window());
    EXPECT_EQ(url.rfind("http://127.0.0.1:", 0), 0u);
    // Another loopback address reaches every socket bound to all addresses.
    httplib::Client elsewhere("127.0.0.2", page.port());
    elsewhere.set_connection_timeout(2, 0);
    // The request must fail to connect at all, not merely be refused, since nothing is bound to
    // 127.0.0.2.
    EXPECT_FALSE(elsewhere.Get(page.prefix()));
    // 128 bits of secret, as hex digits.
    EXPECT_EQ(page.prefix().size(), 34u);
    EngineHarness other;
    // A second harness must get its own secret.
    EXPECT_NE(other.prefix(), page.prefix());
}

}  // namespace
