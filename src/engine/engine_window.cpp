/*
 * Runs one page window. A local page server calls back through the PageSite methods here for the
 * document, resources and script calls, while host work runs through HostQueue on the message loop
 * thread. The host's setters store the handler, callback, HTML and preloaded data under mutex_,
 * and server threads read snapshots of them. Resource requests and page calls that reach the
 * host's callback or handler are handed to the loop via host_.call. watchPage checks between tasks
 * whether the page is still there. start has to succeed before runLoop so that url_ is known when
 * the browser is shown.
 */
#include "engine/engine_window.h"

#include <cstdio>
#include <utility>

#include "engine/page_document.h"
#include "engine/page_runtime.h"
#include "engine/wire_json.h"
#include "platform/browser_window.h"
#include "platform/console.h"
#include "platform/message_box.h"
#include "platform/text_encoding.h"

namespace engine {
namespace {

// How often watchPage runs between loop tasks.
constexpr auto kWatchPeriod = std::chrono::milliseconds(200);
// URLs with this prefix name template files, whose content type comes from the name; all other
// URLs must be image data.
constexpr std::string_view kFileScheme = "template-files:";

}  // namespace

// Only the browser way of showing waits kConnectWait before the notice; the other ways get no
// notice.
PageWindow::PageWindow(uint32_t show, int width, int height)
    : PageWindow(show, width, height,
                 show == ENGINE_SHOW_BROWSER ? std::optional(kConnectWait) : std::nullopt) {}

// server_ is built from this window and events_, which are declared before it and so already
// exist.
PageWindow::PageWindow(uint32_t show, int width, int height, std::optional<std::chrono::milliseconds> connectWait)
    : show_(show), width_(width), height_(height), connectWait_(connectWait), server_(*this, events_) {}

// The loop is told to quit and the server is stopped before the notice thread is joined; a
// std::thread still joinable when destroyed would end the program.
PageWindow::~PageWindow() {
    host_.quit();
    server_.stop();
    if (notice_.joinable()) notice_.join();
}

// url_ is set only after the server starts, so it stays empty on failure.
std::error_code PageWindow::start() {
    if (auto error = server_.start()) return error;
    url_ = server_.url();
    return {};
}

void PageWindow::attachHandler(EngineEventHandler handler, void* tag, uint32_t subscription) {
    std::lock_guard lock(mutex_);
    handler_ = handler;
    handlerTag_ = tag;
    subscription_ = subscription;
}

void PageWindow::setCallback(EngineHostCallback callback, void* parameter) {
    std::lock_guard lock(mutex_);
    callback_ = callback;
    callbackParameter_ = parameter;
}

// Empty HTML is refused and leaves the current document in place.
bool PageWindow::loadHtml(std::string html) {
    if (html.empty()) return false;
    {
        std::lock_guard lock(mutex_);
        html_ = std::move(html);
        // Calls made for the old document are not for the new one; an open
        // page of the old one sees the number change and reloads.
        events_.startDocument();
        ++document_;
    }
    return true;
}

void PageWindow::dataReady(const std::string& uri, std::string bytes) {
    // Inside the host callback on the loop thread, this answers the request
    // being served; elsewhere it keeps the bytes for when the page asks.
    if (std::this_thread::get_id() == loopThread_.load() && answering_ && *answering_ == uri) {
        // resource reads answer_ right after the callback returns, so this path skips both the map
        // and the mutex.
        answer_ = std::move(bytes);
        return;
    }
    std::lock_guard lock(mutex_);
    // Later requests for this URI copy these bytes and leave them in the map; another dataReady
    // for the same URI replaces them.
    preloaded_[uri] = std::move(bytes);
}

// Builds an object with name and args members using the page encoders and queues it as a call
// event for the page.
void PageWindow::callPage(const std::string& name, const Json& args) {
    std::string data = "{\"name\":";
    appendTextForPage(name, data);
    data += ",\"args\":";
    appendForPage(args, data);
    data += '}';
    events_.push("call", std::move(data));
}

bool PageWindow::runLoop() {
    // exchange makes a second call return false without running a loop; the thread id is recorded
    // first so that dataReady can recognise callbacks made on the loop.
    if (loopStarted_.exchange(true)) return false;
    loopThread_ = std::this_thread::get_id();
    loopStart_ = lastSeen_ = std::chrono::steady_clock::now();
    showBrowser();
    host_.run([this] { watchPage(); }, kWatchPeriod);
    return true;
}

void PageWindow::close() { host_.quit(); }

void PageWindow::setBusy(bool busy) { busy_ = busy; }

void PageWindow::showAgain() {
    if (streams_ == 0 && show_ == ENGINE_SHOW_BROWSER) showBrowser();
}

void PageWindow::showBrowser() {
    if (show_ == ENGINE_SHOW_PRINT_URL) {
        const std::string line = url_ + "\n";
        (void)platform::writeStandardOutput(line.data(), line.size());
    } else if (show_ == ENGINE_SHOW_BROWSER) {
        platform::openBrowserWindow(platform::utf8ToWideLossy(url_), width_, height_);
    }
}

// While a stream is open, the page counts as seen now. Once one has been seen and all are closed,
// the loop ends after kPageGrace with no installation busy. Before any connection, the notice is
// raised once after connectWait_.
void PageWindow::watchPage() {
    const auto now = std::chrono::steady_clock::now();
    if (streams_ > 0) {
        everConnected_ = true;
        lastSeen_ = now;
        return;
    }
    if (everConnected_) {
        // The browser window was closed; an installation still running
        // finishes first, and a page opened again meanwhile is shown its state.
        if (!busy_ && now - lastSeen_ > kPageGrace) host_.quit();
        return;
    }
    if (connectWait_ && !noticeShown_ && now - loopStart_ > *connectWait_) {
        noticeShown_ = true;
        // The notice has its own thread, so the message box waiting to be closed does not stop the
        // loop from serving a page that connects meanwhile.
        notice_ = std::thread([this] { noticeNoPage(); });
    }
}

void PageWindow::noticeNoPage() {
    const std::wstring text = L"The installer's window did not open. Open this address in a web browser:\n\n" +
                              platform::utf8ToWideLossy(url_) +
                              L"\n\nThe installer waits for the page until this message is closed.";
    // A message box, or a line on standard error where no one is there to
    // close one.
    platform::showMessage(L"Gearsmithy", text, platform::MessageIcon::Error);
    // Closing the message while there is still no page ends the loop; a page that connected
    // meanwhile keeps it running.
    if (streams_ == 0) host_.quit();
}

// There is no page until loadHtml succeeds; the document number returned with it lets the page
// tell documents apart.
std::optional<PageSite::Page> PageWindow::page() {
    std::lock_guard lock(mutex_);
    if (!html_) return std::nullopt;
    const std::string prefix = server_.prefix();
    return Page{preparePage(*html_, prefix + "r/", prefix + kRuntimeScriptName, document_), document_};
}

// Preloaded bytes are used first; otherwise the host callback is asked through host_.call. Bytes
// it returns in outData take precedence over a dataReady made during the callback.
PageSite::ResourceState PageWindow::resource(const std::string& url, Resource& out) {
    std::optional<std::string> bytes;
    {
        std::lock_guard lock(mutex_);
        if (auto it = preloaded_.find(url); it != preloaded_.end()) bytes = it->second;
    }
    if (!bytes) {
        auto answer = host_.call<std::optional<std::string>>([this, &url]() -> std::optional<std::string> {
            EngineHostCallback callback;
            void* parameter;
            {
                std::lock_guard lock(mutex_);
                callback = callback_;
                parameter = callbackParameter_;
            }
            if (!callback) return std::nullopt;
            const std::wstring wide = platform::utf8ToWideLossy(url);
            EngineLoadData notification{ENGINE_NOTIFY_LOAD_DATA, this, wide.c_str(), nullptr, 0};
            // Set around the callback so that a dataReady for this URL made inside it lands in
            // answer_; it is reset right after so that later calls go to the map.
            answering_ = url;
            answer_.reset();
            callback(&notification, parameter);
            answering_.reset();
            if (notification.outData)
                return std::string(reinterpret_cast<const char*>(notification.outData), notification.outDataSize);
            return std::exchange(answer_, std::nullopt);
        });
        if (answer) bytes = std::move(*answer);
    }
    if (!bytes) return ResourceState::Missing;
    // Template files whose content type names other files get their URLs rewritten to the server's
    // resource path.
    if (url.compare(0, kFileScheme.size(), kFileScheme) == 0) {
        out.contentType = contentTypeOfFile(url);
        out.bytes = namesFiles(out.contentType) ? rewriteResourceUrls(*bytes, server_.prefix() + "r/") : *bytes;
        return ResourceState::Found;
    }
    // Anything else is the mod's data: only ever an image.
    auto type = imageContentType(*bytes);
    if (!type) return ResourceState::NotAnImage;
    out.contentType = *type;
    out.bytes = std::move(*bytes);
    return ResourceState::Found;
}

// The handler, tag and subscription are read together under the lock; a missing or unsubscribed
// handler gives known false with an undefined value.
std::optional<PageSite::CallAnswer> PageWindow::call(const std::string& name, const Json& args) {
    return host_.call<CallAnswer>([this, &name, &args] {
        EngineEventHandler handler;
        void* tag;
        uint32_t subscription;
        {
            std::lock_guard lock(mutex_);
            handler = handler_;
            tag = handlerTag_;
            subscription = subscription_;
        }
        CallAnswer answer;
        answer.value = Json(Json::value_t::discarded);
        if (!handler || !(subscription & ENGINE_HANDLE_SCRIPTING_METHOD_CALL)) return answer;
        std::vector<EngineValue> argv(args.size(), EngineValue{ENGINE_T_UNDEFINED, 0, 0});
        // Each argument becomes an owned EngineValue for the call; these and the result are
        // cleared afterwards, so nothing the handler set outlives the call.
        for (size_t i = 0; i < args.size(); ++i) assignJson(argv[i], args[i]);
        EngineScriptingCall parameters{name.c_str(), argv.data(), static_cast<uint32_t>(argv.size()),
                                       EngineValue{ENGINE_T_UNDEFINED, 0, 0}};
        answer.known = handler(tag, nullptr, ENGINE_HANDLE_SCRIPTING_METHOD_CALL, &parameters) != 0;
        if (answer.known) answer.value = valueToJson(parameters.result);
        clearValue(parameters.result);
        for (auto& value : argv) clearValue(value);
        return answer;
    });
}

void PageWindow::streamOpened() { ++streams_; }

void PageWindow::streamClosed() { --streams_; }

}  // namespace engine
