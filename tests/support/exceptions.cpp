/*
 * Runs a call and turns what it throws into a value a test can compare: an Error's message, a
 * describeFailure text or the ApplicationException itself. A call that throws nothing gives a "(no
 * error)" marker, and any other exception type passes through to the test.
 */
#include "support/exceptions.h"

#include "errors/error.h"

std::string errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

ApplicationException applicationErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const ApplicationException& e) {
        return e;
    }
    return ApplicationException(L"", L"(no error)", L"", L"");
}

std::string errorReasonOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Error& e) {
        return describeFailure(e);
    } catch (const FileException& e) {
        return describeFailure(e);
    }
    return "(no error)";
}
