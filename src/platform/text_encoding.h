#pragma once
// Strict conversion between UTF-8 and the platform's wide strings (UTF-16 where
// wchar_t is 16 bits, UTF-32 elsewhere). Pure code, shared by both platform
// implementations and by the string utilities above them.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// nullopt when the bytes are not well-formed UTF-8 (overlong forms, surrogates,
// code points above U+10FFFF, truncated sequences).
std::optional<std::wstring> utf8ToWide(std::string_view utf8);

// nullopt when the wide string holds an unpaired surrogate or an invalid code point.
std::optional<std::string> wideToUtf8(std::wstring_view wide);

// Only the letters A to Z lowered: codes and file names compared the way
// Windows compares ASCII names.
std::wstring lowerAsciiLetters(std::wstring text);

// Lossy variants for diagnostics: invalid input becomes U+FFFD.
std::wstring utf8ToWideLossy(std::string_view utf8);
std::string wideToUtf8Lossy(std::wstring_view wide);

}  // namespace platform
