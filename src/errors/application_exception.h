#pragma once
// The failure a user may see: a family, a code, an English sentence and the
// detail of this occurrence.
#include <stdexcept>
#include <string>

class ApplicationException : public std::runtime_error {
public:
    ApplicationException(std::wstring family, std::wstring code, std::wstring sentence, std::wstring detail)
        : std::runtime_error("ApplicationException"),
          type(std::move(family)),
          name(std::move(code)),
          text(std::move(sentence)),
          info(std::move(detail)) {}

    std::wstring type;  // family, e.g. "RegistryException"
    std::wstring name;  // code, e.g. "REGISTRY_OPEN_KEY"
    std::wstring text;  // sentence without a final full stop
    std::wstring info;  // path, key or name concerned; may be empty
};

// "Name:\t<name>\n\nAbout:\t<text> <info>" as the error box shows it.
std::wstring errorMessageText(const ApplicationException& e);

// Title of the error box.
inline constexpr wchar_t kErrorMessageTitle[] = L"An error has occurred";
