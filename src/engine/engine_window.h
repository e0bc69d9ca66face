#pragma once
// One page window: the page server, the ordered calls to the page, the
// message loop on which the host's handler and callback run, and the browser
// window that shows the page.
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/engine_api.h"
#include "engine/event_queue.h"
#include "engine/host_queue.h"
#include "engine/page_server.h"
#include "engine/page_site.h"

struct EngineWindow {
    virtual ~EngineWindow() = default;
};

namespace engine {

class PageWindow : public EngineWindow, private PageSite {
public:
    // How long the page may be gone (a reload, a dropped stream) before the
    // window counts as closed.
    static constexpr auto kPageGrace = std::chrono::seconds(3);
    // How long the program waits for a page to connect before saying so.
    static constexpr std::chrono::milliseconds kConnectWait = std::chrono::seconds(30);

    // A browser window's page is waited for kConnectWait; the other ways of
    // showing have no notice.
    PageWindow(uint32_t show, int width, int height);
    // `connectWait`: how long until the no-page notice; none for no notice.
    PageWindow(uint32_t show, int width, int height, std::optional<std::chrono::milliseconds> connectWait);
    ~PageWindow() override;

    // Starts the server; the system's reason when it cannot.
    std::error_code start();
    const std::string& url() const { return url_; }

    void attachHandler(EngineEventHandler handler, void* tag, uint32_t subscription);
    void setCallback(EngineHostCallback callback, void* parameter);
    bool loadHtml(std::string html);
    void dataReady(const std::string& uri, std::string bytes);
    void callPage(const std::string& name, const Json& args);
    // False when the loop ran already.
    bool runLoop();
    void close();
    void setBusy(bool busy);
    bool pageConnected() const { return streams_ > 0; }
    // Opens the browser window again (a second start of the program asks for
    // it); a connected page is left as it is.
    void showAgain();

private:
    std::optional<Page> page() override;
    uint64_t document() const override { return document_.load(); }
    ResourceState resource(const std::string& url, Resource& out) override;
    std::optional<CallAnswer> call(const std::string& name, const Json& args) override;
    void closeRequested() override { close(); }
    void streamOpened() override;
    void streamClosed() override;

    // Runs on the loop thread between tasks: ends the loop when the page is
    // gone, says so when none ever came.
    void watchPage();
    void showBrowser();
    void noticeNoPage();

    const uint32_t show_;
    const int width_;
    const int height_;
    const std::optional<std::chrono::milliseconds> connectWait_;
    EventQueue events_;
    HostQueue host_;
    PageServer server_;
    std::string url_;

    std::mutex mutex_;  // guards what follows up to the loop-thread state
    EngineEventHandler handler_ = nullptr;
    void* handlerTag_ = nullptr;
    uint32_t subscription_ = 0;
    EngineHostCallback callback_ = nullptr;
    void* callbackParameter_ = nullptr;
    std::optional<std::string> html_;
    std::map<std::string, std::string> preloaded_;
    std::atomic<uint64_t> document_{0};

    std::atomic<int> streams_{0};
    std::atomic<bool> busy_{false};
    std::atomic<bool> loopStarted_{false};
    std::atomic<std::thread::id> loopThread_{};

    // Loop-thread state.
    std::optional<std::string> answering_;  // the URL the host callback is answering now
    std::optional<std::string> answer_;
    bool everConnected_ = false;
    bool noticeShown_ = false;
    std::chrono::steady_clock::time_point lastSeen_;
    std::chrono::steady_clock::time_point loopStart_;
    std::thread notice_;
};

}  // namespace engine
