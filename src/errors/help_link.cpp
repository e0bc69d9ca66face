/*
 * Builds the help URL of an error code. The lowercased code is both the campaign and the page
 * fragment, the game alias is the content, and the mod id is the term when known.
 */
#include "errors/help_link.h"

#include "platform/text_encoding.h"

std::wstring buildHelpLink(const std::wstring& errorName, const std::wstring& gameAlias,
                           const std::optional<std::wstring>& modId) {
    // Only A to Z change: codes keep their digits and underscores.
    const std::wstring code = platform::lowerAsciiLetters(errorName);
    // For example, REGISTRY_OPEN_KEY becomes registry_open_key in both places.
    std::wstring link = std::wstring(L"http://") + kPublisherHost +
                        L"/en/errors?utm_source=installer&utm_medium=error&utm_campaign=" + code;
    link += L"&utm_content=" + gameAlias;
    if (modId) link += L"&utm_term=" + *modId;
    link += L"#" + code;
    return link;
}
