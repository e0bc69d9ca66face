#include <gtest/gtest.h>

#include "engine/page_security.h"

using engine::Refusal;

namespace {

TEST(PageSecurity, SecretsAre128RandomBits) {
    auto a = engine::PageSecurity::makeSecret();
    auto b = engine::PageSecurity::makeSecret();
    ASSERT_TRUE(a && b);
    // Thirty-two hex digits at four bits each make the 128 bits named in the test.
    EXPECT_EQ(a->size(), 32u);
    EXPECT_EQ(a->find_first_not_of("0123456789abcdef"), std::string::npos);
    // Two draws that differ show the secret is not a fixed value.
    EXPECT_NE(*a, *b);
}

TEST(PageSecurity, EachRequestIsChecked) {
    const engine::PageSecurity security("0123456789abcdef0123456789abcdef", 4000);
    const std::string page = "/0123456789abcdef0123456789abcdef/";
    struct Case {
        const char* method;
        std::string path;
        const char* host;
        const char* origin;
        Refusal expected;
    };
    // An empty Origin passes even for a POST. A present Origin must match scheme, host and port,
    // so the text "null" is refused like a foreign site.
    const Case cases[] = {
        {"GET", page, "127.0.0.1:4000", "", Refusal::None},
        {"GET", page + "events", "127.0.0.1:4000", "http://127.0.0.1:4000", Refusal::None},
        {"POST", page + "call", "127.0.0.1:4000", "http://127.0.0.1:4000", Refusal::None},
        {"POST", page + "call", "127.0.0.1:4000", "", Refusal::None},
        {"GET", page, "", "", Refusal::ForeignHost},
        {"GET", page, "127.0.0.1", "", Refusal::ForeignHost},
        {"GET", page, "127.0.0.1:4001", "", Refusal::ForeignHost},
        {"GET", page, "localhost:4000", "", Refusal::ForeignHost},
        {"GET", page, "evil.example:4000", "", Refusal::ForeignHost},
        {"GET", "/", "127.0.0.1:4000", "", Refusal::NoSecret},
        {"GET", page.substr(0, 33), "127.0.0.1:4000", "", Refusal::NoSecret},
        {"GET", "/0123456789abcdef0123456789abcdeF/", "127.0.0.1:4000", "", Refusal::NoSecret},
        {"GET", "/0123456789abcdef0123456789abcdef0/", "127.0.0.1:4000", "", Refusal::NoSecret},
        {"GET", "//0123456789abcdef0123456789abcdef", "127.0.0.1:4000", "", Refusal::NoSecret},
        {"POST", page + "call", "127.0.0.1:4000", "http://evil.example", Refusal::ForeignOrigin},
        {"POST", page + "call", "127.0.0.1:4000", "http://127.0.0.1:4001", Refusal::ForeignOrigin},
        {"POST", page + "close", "127.0.0.1:4000", "null", Refusal::ForeignOrigin},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE puts the whole request in any failure message, so a failing row can be told
        // apart from the others in the loop.
        SCOPED_TRACE(std::string(c.method) + " " + c.path + " Host " + c.host + " Origin " + c.origin);
        EXPECT_EQ(security.check({c.method, c.path, c.host, c.origin}), c.expected);
    }
}

}  // namespace
