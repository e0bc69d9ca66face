#include "platform/locale_language.h"

namespace platform {
namespace {

bool isAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// What may follow the language: a region, a code set or a modifier.
bool endsLanguage(wchar_t c) { return c == L'_' || c == L'-' || c == L'.' || c == L'@'; }

}  // namespace

std::wstring localeLanguage(std::wstring_view localeName) {
    std::wstring language;
    size_t at = 0;
    for (; at < localeName.size() && isAsciiLetter(localeName[at]); ++at)
        language.push_back(static_cast<wchar_t>(localeName[at] | 0x20));
    const bool ended = at == localeName.size() || endsLanguage(localeName[at]);
    // ISO 639 names have two or three letters; "c" is the C locale.
    return ended && language.size() >= 2 && language.size() <= 3 ? language : L"en";
}

}  // namespace platform
