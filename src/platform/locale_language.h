#pragma once
// The language part of a locale's name, the one rule both platforms read the
// user's language by. Pure code.
#include <string>
#include <string_view>

namespace platform {

// The ISO 639 name a locale's name starts with, in lowercase letters: "ru" for
// "ru_RU.UTF-8", "ru-RU" or "ru"; "en" when it starts with none (empty, "C",
// "C.UTF-8", "POSIX"), since the C locale is English.
std::wstring localeLanguage(std::wstring_view localeName);

}  // namespace platform
