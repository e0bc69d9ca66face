#pragma once
// A package file is intact when its last 21 bytes are the check tail of the
// bytes before them. A file shorter than that is not intact; a file that
// cannot be opened fails with FILE_HASH_CALCULATOR_OPEN.
#include "storage/i_rc_validator.h"

class RCValidator : public IRCValidator {
public:
    bool Validate(const std::wstring& path) override;
};
