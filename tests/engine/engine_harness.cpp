/*
 * Runs the engine for tests through its function table. The constructor creates a hidden window
 * whose server listens on a local port, reads the port and path prefix from the window's URL, and
 * registers handle and load with this as their tag. natives_ routes script calls by name and
 * argument count to C++ functions that take and return Json, and files_ answers resource loads
 * from memory. Both maps are read by the callbacks without the lock, so they are filled before
 * loadPage and startLoop. Each callback records its thread id, and call and readEvents reach the
 * window over HTTP.
 */
#include "engine/engine_harness.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/function_table.h"
#include "platform/text_encoding.h"

using engine::Json;

EngineHarness::EngineHarness() : api_(engine::functionTable()) {
    window_ = api_->SciterCreateWindow(ENGINE_SHOW_NOTHING, 1000, 600);
    // A null window means no server is listening, so nothing else could work.
    if (!window_) throw std::runtime_error("the engine's server did not start");
    const std::string url = api_->SciterWindowUrl(window_);
    // http://127.0.0.1:PORT/SECRET/
    const size_t colon = url.find(':', 7);
    const size_t slash = url.find('/', colon);
    port_ = std::stoi(url.substr(colon + 1, slash - colon - 1));
    prefix_ = url.substr(slash);
    api_->SciterWindowAttachEventHandler(window_, handle, this, ENGINE_HANDLE_ALL);
    api_->SciterSetCallback(window_, load, this);
}

EngineHarness::~EngineHarness() {
    // Closing ends SciterRunLoop on the loop thread, so the join cannot wait forever; the window
    // is destroyed only after that thread has finished.
    api_->SciterCloseWindow(window_);
    if (loop_.joinable()) loop_.join();
    api_->SciterDestroyWindow(window_);
}

void EngineHarness::addNative(const std::string& name, uint32_t argc, Native native) {
    natives_[{name, argc}] = std::move(native);
}

void EngineHarness::addFile(const std::string& url, std::string bytes) {
    files_[platform::utf8ToWideLossy(url)] = std::move(bytes);
}

void EngineHarness::loadPage(const std::string& html) {
    ASSERT_TRUE(api_->SciterLoadHtml(window_, reinterpret_cast<const uint8_t*>(html.data()),
                                     static_cast<uint32_t>(html.size()), L""));
}

void EngineHarness::startLoop() {
    std::atomic<bool> started{false};
    // started lives on this stack frame; the spin below keeps the frame alive until the thread has
    // set loopThreadId_ and then started, so loopThreadId_ is readable once startLoop returns.
    loop_ = std::thread([this, &started] {
        loopThreadId_ = std::this_thread::get_id();
        started = true;
        api_->SciterRunLoop(window_);
        loopEnded_ = true;
    });
    while (!started) std::this_thread::yield();
}

bool EngineHarness::waitForLoopEnd(int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!loopEnded_ && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return loopEnded_;
}

std::vector<std::thread::id> EngineHarness::hostThreads() const {
    std::lock_guard lock(mutex_);
    // Returns a copy taken under the lock, because the callbacks keep appending from the engine's
    // threads.
    return hostThreads_;
}

int ENGINE_CALL EngineHarness::handle(void* tag, void*, uint32_t group, void* parameters) {
    auto* self = static_cast<EngineHarness*>(tag);
    {
        std::lock_guard lock(self->mutex_);
        self->hostThreads_.push_back(std::this_thread::get_id());
    }
    // The thread is recorded for every event group, but only script method calls are answered;
    // other groups and unknown names return 0.
    if (group != ENGINE_HANDLE_SCRIPTING_METHOD_CALL) return 0;
    auto* call = static_cast<EngineScriptingCall*>(parameters);
    const auto it = self->natives_.find({call->name, call->argc});
    if (it == self->natives_.end()) return 0;
    std::vector<Json> args;
    for (uint32_t i = 0; i < call->argc; ++i) args.push_back(engine::valueToJson(call->argv[i]));
    // Each argument is converted to Json, the native runs on the engine's thread, and its result
    // is written back before returning 1.
    engine::assignJson(call->result, it->second(args));
    return 1;
}

uint32_t ENGINE_CALL EngineHarness::load(EngineLoadData* notification, void* parameter) {
    auto* self = static_cast<EngineHarness*>(parameter);
    {
        std::lock_guard lock(self->mutex_);
        self->hostThreads_.push_back(std::this_thread::get_id());
    }
    const auto it = self->files_.find(notification->uri);
    // Only URIs added with addFile get data, and the result is always 0.
    if (it != self->files_.end())
        self->api_->SciterDataReady(notification->window, notification->uri,
                                    reinterpret_cast<const uint8_t*>(it->second.data()),
                                    static_cast<uint32_t>(it->second.size()));
    return 0;
}

httplib::Client EngineHarness::client() const {
    httplib::Client client("127.0.0.1", port_);
    // 15 seconds of read timeout, so a stuck engine fails the request instead of hanging the test.
    client.set_read_timeout(15, 0);
    return client;
}

std::pair<int, Json> EngineHarness::call(const std::string& name, const Json& args) const {
    auto answer = client().Post(prefix_ + "call", Json{{"name", name}, {"args", args}}.dump(), "application/json");
    // No response at all gives status 0 and a null Json; the body is parsed with the non-throwing
    // form.
    if (!answer) return {0, Json()};
    return {answer->status, Json::parse(answer->body, nullptr, false)};
}

std::vector<SentEvent> EngineHarness::readEvents(size_t count, uint64_t after, int seconds) const {
    std::vector<SentEvent> events;
    std::string buffer;
    auto stream = client();
    stream.set_read_timeout(seconds, 0);
    httplib::Headers headers;
    // An after of 0 sends no Last-Event-ID, so the stream starts from the beginning.
    if (after) headers.emplace("Last-Event-ID", std::to_string(after));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    stream.Get(prefix_ + "events?document=1", headers, [&](const char* data, size_t size) {
        buffer.append(data, size);
        size_t end;
        // A blank line ends each event block; a partial block stays in buffer until the next chunk
        // completes it.
        while ((end = buffer.find("\n\n")) != std::string::npos) {
            const std::string block = buffer.substr(0, end);
            buffer.erase(0, end + 2);
            // Fields missing from a block keep these values: number 0 and name "message".
            SentEvent event{0, "message", Json()};
            size_t at = 0;
            bool any = false;
            while (at < block.size()) {
                size_t line_end = block.find('\n', at);
                if (line_end == std::string::npos) line_end = block.size();
                const std::string line = block.substr(at, line_end - at);
                at = line_end + 1;
                if (line.rfind("id: ", 0) == 0) event.number = std::stoull(line.substr(4));
                if (line.rfind("event: ", 0) == 0) event.name = line.substr(7);
                if (line.rfind("data: ", 0) == 0) {
                    // Unlike call, this parse throws on malformed JSON; if a block has several
                    // data lines, the last one wins.
                    event.data = Json::parse(line.substr(6));
                    any = true;
                }
            }
            // Blocks without a data line, such as keep-alives, add no event.
            if (any) events.push_back(event);
        }
        // Returning false stops the stream once count events have arrived or the deadline has
        // passed; the deadline is checked only when data arrives, and the read timeout bounds a
        // silent stream.
        return events.size() < count && std::chrono::steady_clock::now() < deadline;
    });
    return events;
}
