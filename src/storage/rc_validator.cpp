/*
 * Checks a package by recomputing the check tail from a digest of every byte before its last
 * CheckTail::kSize bytes, then comparing it with the bytes stored there.
 */
#include "storage/rc_validator.h"

#include "errors/application_exception.h"
#include "storage/check_tail.h"
#include "storage/file_hash_calculator.h"
#include "storage/file_utilities.h"

bool RCValidator::Validate(const std::wstring& path) {
    FileHashCalculator calculator(path, CheckTail::kSize);
    std::vector<char> expected;
    try {
        expected = CheckTail::ForDigest(calculator.Calculate());
    } catch (const ApplicationException& e) {
        // Only a file too short to hold the tail counts as invalid; every other hash failure
        // propagates.
        if (e.name == L"FILE_HASH_CALCULATOR_SHORT_FILE") return false;
        throw;
    }
    return FileUtilities::ReadLastNBytes(path, CheckTail::kSize, 0) == expected;
}
