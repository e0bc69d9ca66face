/*
 * Screens a URL from the page before the program opens it outside. It first checks the whole
 * text's length and characters, then applies either a mailto check or an http/https check of the
 * host part.
 */
#include "view/page_links.h"

#include <cwctype>

namespace view {
namespace {

bool startsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
    if (text.size() < prefix.size()) return false;
    // Only the text is lowered, so every prefix passed here must already be lowercase.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (static_cast<wchar_t>(std::towlower(text[i])) != prefix[i]) return false;
    return true;
}

bool hostCharacter(wchar_t c) {
    // ':' allows a port and the brackets allow an IPv6 literal. Anything above 0x7F lets non-ASCII
    // host names through.
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'.' ||
           c == L'-' || c == L'_' || c == L':' || c == L'[' || c == L']' || c > 0x7F;
}

}  // namespace

bool isOpenableLink(std::wstring_view url) {
    if (url.empty() || url.size() > 2048) return false;
    for (wchar_t c : url)
        if (c <= 0x20 || c == 0x7F || c == L'\\' || (c >= 0x80 && c <= 0x9F)) return false;
    // Needs something after "mailto:" and an '@' somewhere in the text.
    if (startsWithNoCase(url, L"mailto:")) return url.size() > 7 && url.find(L'@') != std::wstring_view::npos;
    std::wstring_view rest;
    if (startsWithNoCase(url, L"https://"))
        rest = url.substr(8);
    else if (startsWithNoCase(url, L"http://"))
        rest = url.substr(7);
    else
        return false;
    const size_t end = rest.find_first_of(L"/?#");
    const std::wstring_view authority = rest.substr(0, end);
    // Credentials in a link ("http://bank.example@evil.example") only mislead.
    if (authority.empty() || authority.find(L'@') != std::wstring_view::npos) return false;
    for (wchar_t c : authority)
        if (!hostCharacter(c)) return false;
    return authority.front() != L':';
}

}  // namespace view
