#pragma once
// SHA-1 of a file minus its trailing `excludedTail` bytes, read in steps of
// 1,024,000 bytes. A file that cannot be opened fails with
// FILE_HASH_CALCULATOR_OPEN; one shorter than the excluded tail with
// FILE_HASH_CALCULATOR_SHORT_FILE.
#include <cstdint>
#include <string>

#include "storage/i_file_hash_calculator.h"
#include "storage/sha1.h"

class FileHashCalculator : public IFileHashCalculator {
public:
    static constexpr uint32_t kReadStep = 1024000;

    FileHashCalculator(std::wstring path, uint32_t excludedTail) : path_(std::move(path)), excludedTail_(excludedTail) {}
    std::vector<char> Calculate() override;

private:
    std::wstring path_;
    uint32_t excludedTail_;
    Sha1 sha1_;
};
