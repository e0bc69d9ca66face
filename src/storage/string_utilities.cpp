/*
 * Converts between UTF-8 narrow strings and wide strings through the platform's text encoding
 * calls. A failed conversion becomes an ApplicationException rather than a partial string.
 */
#include "storage/string_utilities.h"

#include "errors/application_exception.h"
#include "platform/text_encoding.h"

namespace StringUtilities {

std::wstring FromStringToWstring(const std::string& utf8) {
    auto wide = platform::utf8ToWide(utf8);
    if (!wide)
        throw ApplicationException(L"StringUtilitiesException", L"STRING_UTILITIES_FROM_STRING_TO_WSTRING",
                                   L"Cannot convert from the string type to the wstring type ",
                                   L"(the source string must be in UTF-8)");
    // The converted text is moved out of the optional, so the result takes over its buffer.
    return std::move(*wide);
}

std::string FromWstringToString(const std::wstring& wide) {
    auto utf8 = platform::wideToUtf8(wide);
    if (!utf8)
        throw ApplicationException(L"StringUtilitiesException", L"STRING_UTILITIES_FROM_WSTRING_TO_STRING",
                                   L"Cannot convert from the wstring type to the string type ",
                                   L"(the source string must be in UTF-8)");
    return std::move(*utf8);
}

}  // namespace StringUtilities
