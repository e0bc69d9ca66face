/*
 * Upper-cases a wide string with the wchar_t ctype facet of a C.UTF-8 locale, which is built once
 * on the first call.
 */
#include "platform/posix/name_case.h"

#include <locale>
#include <stdexcept>

namespace platform::posix {

std::wstring upperCase(std::wstring text) {
    static const std::locale unicode = [] {
        try {
            return std::locale("C.UTF-8");
        } catch (const std::runtime_error&) {
            // The classic "C" locale is used when no C.UTF-8 locale exists.
            return std::locale::classic();  // ASCII letters only
        }
    }();
    const auto& ctype = std::use_facet<std::ctype<wchar_t>>(unicode);
    ctype.toupper(text.data(), text.data() + text.size());
    return text;
}

}  // namespace platform::posix
