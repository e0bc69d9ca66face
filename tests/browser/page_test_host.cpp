// A program that shows the browser tests' page through the engine, as the
// installer shows its own: the table from engineApi (mapped from the
// program's resource on Windows), native functions for the page to call, and
// calls of the page's functions from a worker thread.
//
// usage: gs_page_test_host PAGE_FOLDER
// Prints the page's address, serves until the page closes, prints "ended".
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "loader/engine_library.h"
#include "platform/text_encoding.h"

namespace {

// Set once in main before the window exists; handle, load and the worker threads all call through
// it.
const EngineFunctionTable* api;
EngineWindow* window;
std::string folder;
// One thread per SendEvents call; main joins them after the run loop and before destroying the
// window they call into.
std::vector<std::thread> workers;
// Bumped only by the page's Count calls, so successive calls answer 1, 2, 3, ...
int counted = 0;

// A missing or unreadable file gives an empty string, which load then treats as nothing to serve.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// sendEvents clears each value after its call; handle passes the value into call->result instead.
EngineValue integer(int n) {
    EngineValue v;
    api->ValueInit(&v);
    api->ValueIntDataSet(&v, n, ENGINE_T_INT, 0);
    return v;
}

// Calls Native.progress(0..count-1) then Native.result() from another thread.
void sendEvents(int count) {
    // count is captured by value because sendEvents returns right away; the page's SendEvents call
    // gets its 0 before any progress arrives.
    workers.emplace_back([count] {
        for (int i = 0; i < count; ++i) {
            EngineValue n = integer(i);
            api->SciterCall(window, "Native.progress", 1, &n, nullptr);
            api->ValueClear(&n);
        }
        api->SciterCall(window, "Native.result", 0, nullptr, nullptr);
    });
}

// Handles only scripting method calls. A known name with the right argument count returns 1; any
// other name, count or event group returns 0.
int ENGINE_CALL handle(void*, void*, uint32_t group, void* parameters) {
    if (group != ENGINE_HANDLE_SCRIPTING_METHOD_CALL) return 0;
    auto* call = static_cast<EngineScriptingCall*>(parameters);
    const std::string name = call->name;
    if (name == "Echo" && call->argc == 1) {
        api->ValueCopy(&call->result, &call->argv[0]);
    } else if (name == "Add" && call->argc == 2) {
        int32_t a = 0, b = 0;
        // A nonzero return from ValueIntData makes Add unanswered; the || skips reading b when a
        // already failed. Add(2, 3) answers 5.
        if (api->ValueIntData(&call->argv[0], &a) || api->ValueIntData(&call->argv[1], &b)) return 0;
        call->result = integer(a + b);
    } else if (name == "TypeOf" && call->argc == 1) {
        uint32_t type = 0;
        // The engine's type code goes back as a plain integer for the page to compare.
        api->ValueType(&call->argv[0], &type, nullptr);
        call->result = integer(static_cast<int>(type));
    } else if (name == "SendEvents" && call->argc == 1) {
        int32_t count = 0;
        // The return value is ignored here; a non-integer argument leaves count 0, so the worker
        // sends only Native.result.
        api->ValueIntData(&call->argv[0], &count);
        sendEvents(count);
        call->result = integer(0);
    } else if (name == "Count" && call->argc == 0) {
        call->result = integer(++counted);
    } else {
        return 0;
    }
    return 1;
}

// Serves only "template-files:" requests, mapping "template-files:img/a.png" to
// PAGE_FOLDER/img/a.png. Other requests, and files that read as empty, get no data from here. It
// returns 0 either way.
uint32_t ENGINE_CALL load(EngineLoadData* notification, void*) {
    const std::string url = platform::wideToUtf8Lossy(notification->uri);
    const std::string prefix = "template-files:";
    if (url.compare(0, prefix.size(), prefix) != 0) return 0;
    const std::string bytes = readFile(folder + "/" + url.substr(prefix.size()));
    if (!bytes.empty())
        api->SciterDataReady(window, notification->uri, reinterpret_cast<const uint8_t*>(bytes.data()),
                             static_cast<uint32_t>(bytes.size()));
    return 0;
}

}  // namespace

// Exit codes: 2 bad usage, 3 no window, 4 the page would not load, 0 after the page closes.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PAGE_FOLDER\n", argv[0]);
        return 2;
    }
    folder = argv[1];
    api = loader::engineApi();
    window = api->SciterCreateWindow(ENGINE_SHOW_PRINT_URL, 1000, 600);
    if (!window) return 3;
    // Handler and loader are attached before loading, so the page's first script calls and
    // resource requests are already served.
    api->SciterWindowAttachEventHandler(window, handle, nullptr, ENGINE_HANDLE_ALL);
    api->SciterSetCallback(window, load, nullptr);
    const std::string page = readFile(folder + "/test.html");
    if (!api->SciterLoadHtml(window, reinterpret_cast<const uint8_t*>(page.data()),
                             static_cast<uint32_t>(page.size()), L""))
        return 4;
    // Flushes stdout before the loop blocks, so a process reading this output sees what has been
    // printed so far.
    std::fflush(stdout);
    api->SciterRunLoop(window);
    for (auto& worker : workers) worker.join();
    api->SciterDestroyWindow(window);
    std::printf("ended\n");
    return 0;
}
