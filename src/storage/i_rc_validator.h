#pragma once
#include <string>

// Tells whether a package file is as it was built.
class IRCValidator {
public:
    virtual ~IRCValidator() = default;
    virtual bool Validate(const std::wstring& path) = 0;
};
