/*
 * Builds the help page link for an error. The lowered error name becomes both the campaign tag and
 * the page anchor, the game alias goes into utm_content, and a mod id, when given, goes into
 * utm_term.
 */
#include "app/help_link.h"

namespace {

// Only A to Z change: codes keep their digits and underscores.
std::wstring lowerAsciiLetters(std::wstring s) {
    for (wchar_t& c : s)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return s;
}

}  // namespace

std::wstring buildHelpLink(const std::wstring& errorName, const std::wstring& gameAlias,
                           const std::optional<std::wstring>& modId) {
    const std::wstring code = lowerAsciiLetters(errorName);
    std::wstring link = std::wstring(L"http://") + kPublisherHost +
                        L"/en/errors?utm_source=installer&utm_medium=error&utm_campaign=" + code;
    link += L"&utm_content=" + gameAlias;
    if (modId) link += L"&utm_term=" + *modId;
    link += L"#" + code;
    return link;
}
