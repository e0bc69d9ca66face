// The page engine against a plain httplib server in the same run: a page
// call that returns a value (one round trip), and 10,000 ordered calls of
// the page's functions read from the event stream.
//
// usage: engine_bench [ROUND_TRIPS] [EVENTS] [RUNS]
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine_value.h"
#include "engine/function_table.h"

namespace {

using Clock = std::chrono::steady_clock;

// Turns a clock duration into fractional seconds.
double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Reads the stream until `count` events came; false when it broke off.
bool readEvents(httplib::Client& client, const std::string& path, int count) {
    int seen = 0;
    std::string buffer;
    // Chunks arrive in arbitrary sizes, so the buffer carries an unfinished event over to the next
    // chunk.
    client.Get(path, [&](const char* data, size_t size) {
        buffer.append(data, size);
        // Counted in place and dropped once: erasing event by event would
        // cost the reader time in the square of a batch's size.
        size_t at = 0, end;
        // Each event ends with a blank line; scanning advances `at` instead of erasing, and only
        // the finished prefix is dropped afterwards.
        while ((end = buffer.find("\n\n", at)) != std::string::npos) {
            // Blocks starting with "retry" or ':' are not counted, so for "retry: 5\n\nid:
            // 1\ndata: x\n\n" seen becomes 1.
            if (buffer.compare(at, 5, "retry") != 0 && buffer[at] != ':') ++seen;
            at = end + 2;
        }
        buffer.erase(0, at);
        // Returning false ends the download once enough events came; otherwise it continues until
        // the server closes.
        return seen < count;
    });
    // Get returns both when the count is reached and when the stream ends early; only the count
    // tells them apart.
    return seen >= count;
}

// Total seconds for the whole round-trip loop and for the whole event batch.
struct Times {
    double roundTrips;
    double events;
};

// Answers only a scripting method call named "Echo" with exactly one argument, copying that
// argument into the result and returning 1; every other notification returns 0.
int ENGINE_CALL echo(void*, void*, uint32_t group, void* parameters) {
    if (group != ENGINE_HANDLE_SCRIPTING_METHOD_CALL) return 0;
    auto* call = static_cast<EngineScriptingCall*>(parameters);
    if (std::string(call->name) != "Echo" || call->argc != 1) return 0;
    engine::functionTable()->ValueCopy(&call->result, &call->argv[0]);
    return 1;
}

Times runEngine(int roundTrips, int events) {
    const auto& api = *engine::functionTable();
    EngineWindow* window = api.SciterCreateWindow(ENGINE_SHOW_NOTHING, 1000, 600);
    api.SciterWindowAttachEventHandler(window, echo, nullptr, ENGINE_HANDLE_ALL);
    const std::string page = "<html><head></head><body></body></html>";
    api.SciterLoadHtml(window, reinterpret_cast<const uint8_t*>(page.data()), static_cast<uint32_t>(page.size()), L"");
    const std::string url = api.SciterWindowUrl(window);
    // The port is read from character 17 up to the next '/', and everything from that '/' on is
    // the prefix the call and event paths are appended to.
    const int port = std::stoi(url.substr(17, url.find('/', 17) - 17));
    const std::string prefix = url.substr(url.find('/', 17));
    // The window's loop runs on its own thread while this thread acts as the HTTP client; it is
    // joined only after SciterCloseWindow below.
    std::thread loop([&] { api.SciterRunLoop(window); });

    Times times{};
    httplib::Client client("127.0.0.1", port);
    // Keep-alive makes every round trip reuse one connection and no-delay sends small requests at
    // once, matching the reference client.
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    // The same body is posted to the reference server, so both sides carry equal payloads.
    const std::string body = R"({"name":"Echo","args":[{"installPath":"C:\\Games","flags":[1,2,3]}]})";
    auto start = Clock::now();
    for (int i = 0; i < roundTrips; ++i) {
        auto answer = client.Post(prefix + "call", body, "application/json");
        if (!answer || answer->status != 200) std::fprintf(stderr, "engine call failed\n");
    }
    times.roundTrips = seconds(Clock::now() - start);

    // A second client, because the stream's Get blocks until the last event is read.
    httplib::Client stream("127.0.0.1", port);
    // The clock starts before the producing thread, so the time covers both making and delivering
    // every event.
    start = Clock::now();
    std::thread program([&] {
        for (int i = 0; i < events; ++i) {
            EngineValue n;
            api.ValueInit(&n);
            api.ValueIntDataSet(&n, i, ENGINE_T_INT, 0);
            api.SciterCall(window, "Native.progress", 1, &n, nullptr);
            api.ValueClear(&n);
        }
    });
    if (!readEvents(stream, prefix + "events?document=1", events)) std::fprintf(stderr, "engine stream broke off\n");
    times.events = seconds(Clock::now() - start);
    program.join();

    // Closing ends the run loop, which must be joined before the window is destroyed.
    api.SciterCloseWindow(window);
    loop.join();
    api.SciterDestroyWindow(window);
    return times;
}

Times runReference(int roundTrips, int events) {
    httplib::Server server;
    server.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(request.body, "application/json");
    });
    // The plainest ordered hand-over from a program thread to a stream: a
    // locked queue of ready lines that the stream drains.
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::string> queue;
    // Each stream connection gets its own counter of lines sent, shared by the provider's repeated
    // calls.
    server.Get("/events", [&](const httplib::Request&, httplib::Response& response) {
        auto sent = std::make_shared<int>(0);
        response.set_chunked_content_provider("text/event-stream", [&, sent](size_t, httplib::DataSink& sink) {
            std::string text;
            {
                std::unique_lock lock(mutex);
                // The provider blocks until a line is queued, then takes every ready line in one
                // write, so a burst leaves as one chunk.
                ready.wait(lock, [&] { return !queue.empty(); });
                for (; !queue.empty(); queue.pop_front(), ++*sent) text += queue.front();
            }
            sink.write(text.data(), text.size());
            // After `events` lines the response is finished, which lets readEvents see the end.
            if (*sent >= events) sink.done();
            return true;
        });
    });
    server.set_tcp_nodelay(true);
    // Port 0 style binding: the system picks a free port on the loopback address.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listener([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    Times times{};
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    const std::string body = R"({"name":"Echo","args":[{"installPath":"C:\\Games","flags":[1,2,3]}]})";
    auto start = Clock::now();
    for (int i = 0; i < roundTrips; ++i) {
        auto answer = client.Post("/echo", body, "application/json");
        if (!answer || answer->status != 200) std::fprintf(stderr, "reference call failed\n");
    }
    times.roundTrips = seconds(Clock::now() - start);
    httplib::Client stream("127.0.0.1", port);
    start = Clock::now();
    std::thread program([&] {
        for (int i = 0; i < events; ++i) {
            // Lines follow the event-stream layout, ending in a blank line, which is what
            // readEvents counts.
            std::string line = "id: " + std::to_string(i + 1) + "\nevent: call\ndata: {\"name\":\"Native.progress\",\"args\":[" +
                               std::to_string(i) + "]}\n\n";
            {
                std::lock_guard lock(mutex);
                queue.push_back(std::move(line));
            }
            // Notified after the lock is released, so the woken provider can take the lock at
            // once.
            ready.notify_all();
        }
    });
    if (!readEvents(stream, "/events", events)) std::fprintf(stderr, "reference stream broke off\n");
    times.events = seconds(Clock::now() - start);
    program.join();
    // Stopping makes listen_after_bind return, so the listener thread can be joined.
    server.stop();
    listener.join();
    return times;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // Returns the upper middle value for an even count: {4,1,3,2} sorts to {1,2,3,4} and gives 3.
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int roundTrips = argc > 1 ? std::stoi(argv[1]) : 2000;
    const int events = argc > 2 ? std::stoi(argv[2]) : 10000;
    const int runs = argc > 3 ? std::stoi(argv[3]) : 5;
    std::vector<double> engineTrip, referenceTrip, engineEvents, referenceEvents, tripRatios, eventRatios;
    // With runs = 5 this loops six times and keeps five results.
    for (int run = 0; run <= runs; ++run) {  // run 0 warms up
        const Times e = runEngine(roundTrips, events);
        const Times r = runReference(roundTrips, events);
        if (run == 0) continue;
        // Microseconds per call: 0.1 s over 2000 calls gives 50 us.
        engineTrip.push_back(e.roundTrips / roundTrips * 1e6);
        referenceTrip.push_back(r.roundTrips / roundTrips * 1e6);
        engineEvents.push_back(e.events * 1e3);
        referenceEvents.push_back(r.events * 1e3);
        // Ratios are taken per run and their median printed, not the ratio of the two medians.
        tripRatios.push_back(e.roundTrips / r.roundTrips);
        eventRatios.push_back(e.events / r.events);
    }
    std::printf("round trip (page call returning a value): engine %.1f us, httplib echo %.1f us, ratio %.2f\n",
                median(engineTrip), median(referenceTrip), median(tripRatios));
    std::printf("%d ordered events: engine %.1f ms, httplib stream %.1f ms, ratio %.2f\n", events,
                median(engineEvents), median(referenceEvents), median(eventRatios));
    return 0;
}
