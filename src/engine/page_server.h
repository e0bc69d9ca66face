#pragma once
// The loopback web server of one page window: the page, its files, its event
// stream and its calls, each behind the window's secret.
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "engine/event_queue.h"
#include "engine/page_security.h"
#include "engine/page_site.h"

namespace httplib {
class Server;
}

namespace engine {

class PageServer {
public:
    // The largest request body the server reads.
    static constexpr size_t kMaxBody = 1 << 20;

    PageServer(PageSite& site, EventQueue& events);
    ~PageServer();
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    // Listens on 127.0.0.1 on a free port, and nowhere else.
    std::error_code start();
    // Stops listening, ends every stream and joins the server's threads.
    void stop();

    // http://127.0.0.1:PORT/SECRET/
    std::string url() const;
    std::string prefix() const { return security_->prefix(); }

private:
    void route();

    PageSite& site_;
    EventQueue& events_;
    std::unique_ptr<httplib::Server> server_;
    std::unique_ptr<PageSecurity> security_;
    std::thread listener_;
    int port_ = 0;
};

}  // namespace engine
