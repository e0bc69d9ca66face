#pragma once
// UTF-8 text to wide strings and back; ill-formed input is refused.
#include <string>

namespace StringUtilities {

std::wstring FromStringToWstring(const std::string& utf8);
std::string FromWstringToString(const std::wstring& wide);

}  // namespace StringUtilities
