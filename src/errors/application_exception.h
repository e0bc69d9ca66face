#pragma once
// The failure a user may see: a family, a code, an English sentence and the
// detail of this occurrence.
#include <stdexcept>
#include <string>
#include <system_error>

class ApplicationException : public std::runtime_error {
public:
    ApplicationException(std::wstring family, std::wstring code, std::wstring sentence, std::wstring detail,
                         std::wstring systemWords = {})
        : std::runtime_error("ApplicationException"),
          type(std::move(family)),
          name(std::move(code)),
          text(std::move(sentence)),
          info(std::move(detail)),
          reason(std::move(systemWords)) {}

    std::wstring type;  // family, e.g. "RegistryException"
    std::wstring name;  // code, e.g. "REGISTRY_OPEN_KEY"
    std::wstring text;  // sentence without a final full stop
    std::wstring info;  // path, key or name concerned; may be empty
    // The operating system's words when it refused ("Access is denied"); may be empty.
    std::wstring reason;
};

// "Name:\t<name>\n\nAbout:\t<text> <info>" as the error box shows it, with
// "\n\nReason:\t<reason>" after it when the system gave a reason.
std::wstring errorMessageText(const ApplicationException& e);

// Title of the error box.
inline constexpr wchar_t kErrorMessageTitle[] = L"An error has occurred";

// The system's words for `error`, as an ApplicationException's reason.
std::wstring systemReason(const std::error_code& error);
