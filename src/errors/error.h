#pragma once
// Internal failures with one narrow English message. They never reach the user
// as they are: the installation front turns them into an ApplicationException.
#include <stdexcept>
#include <string>

class Error : public std::exception {
public:
    explicit Error(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// Failures of the cipher.
class CryptographyException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Failures of the file class.
class FileException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Failures of the folder-path class.
class PathException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
