/*
 * Checks view::isOpenableLink against a table of addresses. Absolute http, https and mailto
 * addresses with a host or recipient open, whatever the scheme's case. Other schemes, a leading
 * space, relative and scheme-relative forms, a user part before the host, whitespace or control
 * characters, and overlong addresses are refused.
 */
#include <gtest/gtest.h>

#include "view/page_links.h"

namespace {

// One row of the table: the address and whether it must open.
struct LinkCase {
    const wchar_t* url;
    bool openable;
};

TEST(PageLinks, OnlyAbsoluteWebAndMailAddressesOpen) {
    const LinkCase cases[] = {
        {L"https://www.gearsmithy.net/errors?utm_source=installer#x", true},
        {L"http://bob.example.org/page", true},
        {L"HTTPS://EXAMPLE.ORG", true},
        {L"http://[::1]:8080/", true},
        {L"mailto:ivan@example.org", true},
        {L"javascript:alert(1)", false},
        {L" javascript:alert(1)", false},
        {L"JaVaScRiPt:alert(1)", false},
        {L"file:///etc/passwd", false},
        {L"data:text/html,<script>1</script>", false},
        {L"//evil.example/", false},
        {L"/relative/path", false},
        {L"https://", false},
        {L"https:///path", false},
        {L"https://bank.example@evil.example/", false},
        {L"https://evil.example\\@bank.example", false},
        {L"https://exa mple.org", false},
        {L"https://example.org/\nSet-Cookie", false},
        {L"https://example.org/a\tb", false},
        {L"mailto:", false},
        {L"mailto:nobody", false},
        {L"", false},
    };
    // The failure message carries only the address's length, not the address itself.
    for (const auto& c : cases) EXPECT_EQ(view::isOpenableLink(c.url), c.openable) << std::wstring(c.url).size();
}

TEST(PageLinks, OverlongAddressesAreRefused) {
    // 3000 added characters make an otherwise well-formed https address fail.
    EXPECT_FALSE(view::isOpenableLink(L"https://example.org/" + std::wstring(3000, L'a')));
}

}  // namespace
