#pragma once
// Internal failures with one narrow English message. They never reach the user
// as they are: the installation front turns them into an ApplicationException.
// Where the operating system refused, its own words travel beside the fixed
// message as the reason, so a log says "No space left on device", not only
// "File write failure".
#include <stdexcept>
#include <string>

// The operating system's words for a failure; empty when it gave none.
class FailureReason {
public:
    const std::string& reason() const noexcept { return reason_; }

protected:
    explicit FailureReason(std::string reason) : reason_(std::move(reason)) {}

private:
    std::string reason_;
};

class Error : public std::exception, public FailureReason {
public:
    explicit Error(std::string message, std::string reason = {})
        : FailureReason(std::move(reason)), message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// Failures of the cipher.
class CryptographyException : public std::runtime_error, public FailureReason {
public:
    explicit CryptographyException(const std::string& message, std::string reason = {})
        : std::runtime_error(message), FailureReason(std::move(reason)) {}
};

// Failures of the file class.
class FileException : public std::runtime_error, public FailureReason {
public:
    explicit FileException(const std::string& message, std::string reason = {})
        : std::runtime_error(message), FailureReason(std::move(reason)) {}
};

// Failures of the folder-path class.
class PathException : public std::runtime_error, public FailureReason {
public:
    explicit PathException(const std::string& message, std::string reason = {})
        : std::runtime_error(message), FailureReason(std::move(reason)) {}
};

// "message (reason)", or the message alone: how a log line shows a failure.
template <class Failure>
std::string describeFailure(const Failure& failure) {
    const std::string& reason = failure.reason();
    return reason.empty() ? std::string(failure.what()) : std::string(failure.what()) + " (" + reason + ")";
}
