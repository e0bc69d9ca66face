#pragma once
// Who may talk to the page server. Anything on the machine can reach a
// loopback port, and any web page the user opens can make the browser send
// requests to it, so every request must carry the window's secret, name the
// server itself as its Host (no rebound DNS name), and calls must come from
// the page's own origin.
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/result.h"

namespace engine {

enum class Refusal {
    None,
    ForeignHost,    // Host is not 127.0.0.1 and the server's port
    NoSecret,       // the path does not start with the secret
    ForeignOrigin,  // a call whose Origin is not the page's
};

struct RequestFacts {
    std::string_view method;
    std::string_view path;    // decoded path, without the query
    std::string_view host;    // the Host header, empty when missing
    std::string_view origin;  // the Origin header, empty when missing
};

class PageSecurity {
public:
    // The secret comes from the system's random source: 128 bits, as 32 hex digits.
    static platform::Result<std::string> makeSecret();

    PageSecurity(std::string secret, int port);

    Refusal check(const RequestFacts& request) const;
    // "/SECRET/"
    std::string prefix() const { return "/" + secret_ + "/"; }
    std::string origin() const;

    // Headers of every response.
    static std::vector<std::pair<std::string, std::string>> responseHeaders();

private:
    std::string secret_;
    int port_;
};

}  // namespace engine
