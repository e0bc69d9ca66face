#pragma once
// A page window of the engine with a host of test native functions, its
// message loop on a thread of its own, and the means to talk to its server
// as a page would.
#include <httplib.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/engine_api.h"
#include "engine/engine_value.h"

struct SentEvent {
    uint64_t number;
    std::string name;
    engine::Json data;
};

class EngineHarness {
public:
    using Native = std::function<engine::Json(const std::vector<engine::Json>&)>;

    EngineHarness();
    ~EngineHarness();

    const EngineFunctionTable& api() const { return *api_; }
    EngineWindow* window() const { return window_; }
    int port() const { return port_; }
    // "/SECRET/"
    const std::string& prefix() const { return prefix_; }

    // The native function `name` taking `argc` arguments.
    void addNative(const std::string& name, uint32_t argc, Native native);
    // Files the host callback answers, by URL, answered through SciterDataReady.
    void addFile(const std::string& url, std::string bytes);
    void loadPage(const std::string& html);
    void startLoop();
    // Waits for the loop to end (at most `seconds`); true when it did.
    bool waitForLoopEnd(int seconds);
    bool loopEnded() const { return loopEnded_; }
    std::thread::id loopThread() const { return loopThreadId_; }
    // Thread ids on which the host's handler and callback ran.
    std::vector<std::thread::id> hostThreads() const;

    httplib::Client client() const;
    // POST prefix + "call"; the parsed answer and the status.
    std::pair<int, engine::Json> call(const std::string& name, const engine::Json& args) const;
    // Reads the event stream until `count` call events came (or `seconds`
    // passed), starting after event number `after`.
    std::vector<SentEvent> readEvents(size_t count, uint64_t after = 0, int seconds = 10) const;

private:
    static int ENGINE_CALL handle(void* tag, void* element, uint32_t group, void* parameters);
    static uint32_t ENGINE_CALL load(EngineLoadData* notification, void* parameter);

    const EngineFunctionTable* api_;
    EngineWindow* window_ = nullptr;
    int port_ = 0;
    std::string prefix_;
    std::map<std::pair<std::string, uint32_t>, Native> natives_;
    std::map<std::wstring, std::string> files_;
    mutable std::mutex mutex_;
    std::vector<std::thread::id> hostThreads_;
    std::thread loop_;
    std::atomic<bool> loopEnded_{false};
    std::thread::id loopThreadId_;
};
