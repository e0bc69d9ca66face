/*
 * Builds the error box text of an ApplicationException and the wide reason string for a system
 * error code.
 */
#include "errors/application_exception.h"

#include "platform/system_error.h"
#include "platform/text_encoding.h"

std::wstring errorMessageText(const ApplicationException& e) {
    std::wstring message = L"Name:\t" + e.name + L"\n\nAbout:\t" + e.text + L" " + e.info;
    if (!e.reason.empty()) message += L"\n\nReason:\t" + e.reason;
    return message;
}

std::wstring systemReason(const std::error_code& error) {
    // A zero code gives an empty reason, so errorMessageText adds no Reason line.
    return error ? platform::utf8ToWideLossy(platform::describeError(error)) : std::wstring();
}
