#include "engine/page_security.h"

#include "platform/secure_random.h"

namespace engine {
namespace {

// Compares without stopping at the first difference, so response times do
// not tell an attacker how much of a guess was right.
bool sameSecret(std::string_view given, std::string_view secret) {
    if (given.size() != secret.size()) return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < secret.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ secret[i]);
    return difference == 0;
}

}  // namespace

platform::Result<std::string> PageSecurity::makeSecret() {
    return platform::secureRandomHex(16);
}

PageSecurity::PageSecurity(std::string secret, int port) : secret_(std::move(secret)), port_(port) {}

std::string PageSecurity::origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

Refusal PageSecurity::check(const RequestFacts& request) const {
    if (request.host != "127.0.0.1:" + std::to_string(port_)) return Refusal::ForeignHost;
    const std::string_view path = request.path;
    if (path.size() < secret_.size() + 2 || path[0] != '/' || path[secret_.size() + 1] != '/' ||
        !sameSecret(path.substr(1, secret_.size()), secret_))
        return Refusal::NoSecret;
    // Browsers send Origin with every cross-origin request and every POST;
    // a client that is no browser may leave it out.
    if (request.method != "GET" && !request.origin.empty() && request.origin != origin())
        return Refusal::ForeignOrigin;
    return Refusal::None;
}

std::vector<std::pair<std::string, std::string>> PageSecurity::responseHeaders() {
    return {
        {"Referrer-Policy", "no-referrer"},
        {"Cache-Control", "no-store"},
        {"X-Content-Type-Options", "nosniff"},
        {"Content-Security-Policy",
         "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' blob: data:; "
         "font-src 'self'; connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
    };
}

}  // namespace engine
