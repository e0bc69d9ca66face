#include "engine/page_server.h"

#include <httplib.h>

#include <chrono>

#include "engine/page_runtime.h"
#include "engine/wire_json.h"

namespace engine {
namespace {

// How long one stream pass waits for events before it sends a keep-alive comment instead.
constexpr auto kHeartbeat = std::chrono::milliseconds(1000);

void refuse(httplib::Response& response, int status, const std::string& reason) {
    response.status = status;
    response.set_content(reason + "\n", "text/plain; charset=utf-8");
}

// Any non-digit yields 0, as does empty text, so a missing or malformed header or parameter reads
// as "nothing seen yet" or as document 0.
uint64_t parseNumber(const std::string& text) {
    uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    return n;
}

// Counts one open event stream for as long as the stream's provider lives.
struct StreamPresence {
    // Held through a shared_ptr inside the stream's provider, so streamClosed runs once the server
    // destroys the provider at the end of the stream.
    explicit StreamPresence(PageSite& page) : site(page) { site.streamOpened(); }
    ~StreamPresence() { site.streamClosed(); }
    StreamPresence(const StreamPresence&) = delete;
    StreamPresence& operator=(const StreamPresence&) = delete;
    PageSite& site;
};

}  // namespace

PageServer::PageServer(PageSite& site, EventQueue& events) : site_(site), events_(events) {}

PageServer::~PageServer() { stop(); }

std::error_code PageServer::start() {
    auto secret = PageSecurity::makeSecret();
    if (!secret) return secret.error();
    server_ = std::make_unique<httplib::Server>();
    // Small answers go out at once instead of waiting for the peer's
    // acknowledgement; set before the socket is made.
    server_->set_tcp_nodelay(true);
    // Binds to loopback only; any non-positive port counts as failure.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return std::make_error_code(std::errc::address_not_available);
    // Made before route(), whose handlers and prefix read it.
    security_ = std::make_unique<PageSecurity>(*secret, port_);
    route();
    listener_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() is lost on a server that is not listening yet.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return {};
}

void PageServer::stop() {
    // The event queue stops first: providers blocked in collect return at once and end their
    // streams, which lets the server's workers finish so the join below can return.
    events_.stop();
    if (server_) server_->stop();
    if (listener_.joinable()) listener_.join();
}

// Valid only after a successful start, since security_ is set there.
std::string PageServer::url() const { return security_->origin() + security_->prefix(); }

void PageServer::route() {
    auto& server = *server_;
    httplib::Headers headers;
    for (auto& [name, value] : PageSecurity::responseHeaders()) headers.emplace(name, value);
    server.set_default_headers(headers);
    // Bodies larger than kMaxBody (1 MiB) are refused by the library before any handler runs.
    server.set_payload_max_length(kMaxBody);
    // One stream and one call at a time per page, and the page's files
    // loading in parallel.
    server.new_task_queue = [] { return new httplib::ThreadPool(16); };

    // Unhandled lets routing go on, and every refusal is marked Handled, so no route runs for a
    // refused request.
    server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        const std::string host = request.get_header_value("Host");
        const std::string origin = request.get_header_value("Origin");
        const RequestFacts facts{request.method, request.path, host, origin};
        switch (security_->check(facts)) {
            case Refusal::None: return httplib::Server::HandlerResponse::Unhandled;
            case Refusal::ForeignHost: refuse(response, 403, "foreign host"); break;
            case Refusal::NoSecret: refuse(response, 403, "no access"); break;
            case Refusal::ForeignOrigin: refuse(response, 403, "foreign origin"); break;
        }
        return httplib::Server::HandlerResponse::Handled;
    });

    const std::string prefix = security_->prefix();

    server.Get(prefix, [this](const httplib::Request&, httplib::Response& response) {
        auto page = site_.page();
        if (!page) return refuse(response, 404, "no page loaded");
        response.set_content(page->html, "text/html; charset=utf-8");
    });

    server.Get(prefix + kRuntimeScriptName, [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kRuntimeScript, "text/javascript; charset=utf-8");
    });

    // matches[1] is everything after "r/", so ".../r/template-files:app.css" asks PageSite for
    // "template-files:app.css".
    server.Get(prefix + "r/(.+)", [this](const httplib::Request& request, httplib::Response& response) {
        PageSite::Resource resource;
        switch (site_.resource(request.matches[1], resource)) {
            case PageSite::ResourceState::Found:
                response.set_content(std::move(resource.bytes), resource.contentType);
                break;
            case PageSite::ResourceState::Missing: refuse(response, 404, "no such file"); break;
            case PageSite::ResourceState::NotAnImage: refuse(response, 415, "not an image"); break;
        }
    });

    server.Get(prefix + "events", [this](const httplib::Request& request, httplib::Response& response) {
        // A reconnecting EventSource names the last event it saw.
        uint64_t last = parseNumber(request.get_header_value("Last-Event-ID"));
        // The page's script tag carries its document number; a stream from a page of an older
        // document is told to reload and is then closed.
        const uint64_t document = parseNumber(request.get_param_value("document"));
        auto presence = std::make_shared<StreamPresence>(site_);
        // Makes sure the retry advice goes out only on the stream's first pass.
        auto first = std::make_shared<bool>(true);
        response.set_chunked_content_provider(
            "text/event-stream", [this, last, document, presence, first](size_t, httplib::DataSink& sink) mutable {
                std::string text;
                if (*first) {
                    text = "retry: 500\n\n";  // reconnect soon after a drop
                    *first = false;
                }
                if (document != site_.document()) {
                    text += "event: reload\ndata: {}\n\n";
                    sink.write(text.data(), text.size());
                    sink.done();
                    return true;
                }
                // Waits up to a heartbeat; `last` advances to the last number sent and stays put
                // when nothing came.
                last = events_.collect(last, kHeartbeat, text);
                if (events_.stopped()) {
                    sink.done();
                    return true;
                }
                // A comment when there is nothing to say: a closed browser
                // shows as a failed write within a heartbeat.
                if (text.empty()) text = ": alive\n\n";
                // A failed write returns false, which ends the stream and releases the presence.
                return sink.write(text.data(), text.size());
            });
    });

    server.Post(prefix + "call", [this](const httplib::Request& request, httplib::Response& response) {
        // Parsed without exceptions, so bad JSON comes back as a discarded value.
        Json body = Json::parse(request.body, nullptr, false);
        if (body.is_discarded() || !body.is_object() || !body.contains("name") || !body["name"].is_string() ||
            (body.contains("args") && !body["args"].is_array()))
            return refuse(response, 400, "not a call");
        // A missing args field counts as no arguments, and any $bytes objects become binary here.
        auto args = decodeFromPage(body.value("args", Json::array()));
        if (!args) return refuse(response, 400, "bad byte array");
        const auto name = body["name"].get<std::string>();
        // nullopt means the message loop ended before the call ran.
        auto answer = site_.call(name, *args);
        if (!answer) return refuse(response, 503, "the program has ended");
        if (!answer->known) {
            response.status = 404;
            // Dumped with the replace handler, so a name that is not UTF-8 cannot throw.
            response.set_content(Json{{"error", "unknown function " + name + " with " +
                                                    std::to_string(args->size()) + " arguments"}}
                                     .dump(-1, ' ', false, Json::error_handler_t::replace),
                                 "application/json");
            return;
        }
        // A discarded value stands for undefined and is sent as an object without "value".
        std::string text = answer->value.is_discarded() ? "{}" : "{\"value\":" + encodeForPage(answer->value) + "}";
        response.set_content(text, "application/json");
    });

    server.Post(prefix + "close", [this](const httplib::Request&, httplib::Response& response) {
        site_.closeRequested();
        // No content is returned: the close is requested, not awaited.
        response.status = 204;
    });
}

}  // namespace engine
