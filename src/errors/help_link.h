#pragma once
// The page on the publisher's website that explains an error code.
#include <optional>
#include <string>

// Host of the publisher's website.
inline constexpr wchar_t kPublisherHost[] = L"www.gearsmithy.net";

// Builds the help link of an error code. `modId` is known once the logic facade
// exists; without it the link carries no utm_term.
std::wstring buildHelpLink(const std::wstring& errorName, const std::wstring& gameAlias,
                           const std::optional<std::wstring>& modId);
