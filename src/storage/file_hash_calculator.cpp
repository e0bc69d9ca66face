#include "storage/file_hash_calculator.h"

#include <algorithm>

#include "errors/application_exception.h"
#include "errors/error.h"
#include "storage/legacy_file.h"

std::vector<char> FileHashCalculator::Calculate() {
    LegacyFile file;
    if (!file.Open(path_, FileOpenMode::kRead))
        throw ApplicationException(L"FileHashCalculatorException", L"FILE_HASH_CALCULATOR_OPEN",
                                   L"Cannot open the installer resource file", path_);
    // The size of the open file, so that a file replaced in between is not mixed up with it.
    const uint64_t size = file.Size();
    if (size < excludedTail_)
        throw ApplicationException(L"FileHashCalculatorException", L"FILE_HASH_CALCULATOR_SHORT_FILE",
                                   L"The installer resource file is shorter than its check tail", path_);
    sha1_ = Sha1();  // each call hashes the file afresh
    uint64_t remaining = size - excludedTail_;
    std::vector<char> buffer(std::min<uint64_t>(kReadStep, remaining));
    while (remaining > 0) {
        const uint32_t step = static_cast<uint32_t>(std::min<uint64_t>(kReadStep, remaining));
        const uint32_t got = file.Read(buffer.data(), step);
        // The file shrank while it was read: its digest would describe no file.
        if (got == 0) throw FileException("File read failure");
        sha1_.Update(buffer.data(), got);
        remaining -= got;
    }
    const Sha1::Digest digest = sha1_.Finish();
    return std::vector<char>(digest.begin(), digest.end());
}
