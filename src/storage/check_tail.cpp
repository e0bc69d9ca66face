#include "storage/check_tail.h"

#include "errors/error.h"
#include "storage/file_hash_calculator.h"
#include "storage/legacy_file.h"
#include "storage/sequence_xorer.h"

namespace {

// The mask is kept in two pieces and joined when needed, so that it does not
// stand in the executable as one searchable run of 20 bytes.
constexpr unsigned char kMaskHead[16] = {0x3C, 0xA7, 0x51, 0xE8, 0x0D, 0x92, 0x6F, 0xB4,
                                         0x27, 0xD9, 0x84, 0x1B, 0xF6, 0x43, 0x7A, 0xC5};
constexpr unsigned char kMaskRest[4] = {0x98, 0x2E, 0x61, 0xBD};

}  // namespace

namespace CheckTail {

std::vector<char> Mask() {
    std::vector<char> mask(sizeof(kMaskHead) + sizeof(kMaskRest));
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = static_cast<char>(i < sizeof(kMaskHead) ? kMaskHead[i] : kMaskRest[i - sizeof(kMaskHead)]);
    return mask;
}

std::vector<char> ForDigest(const std::vector<char>& digest) {
    std::vector<char> tail = SequenceXORer<char>(digest, Mask()).Apply();
    tail.push_back('*');
    return tail;
}

void Seal(const std::wstring& path) {
    const std::vector<char> tail = ForDigest(FileHashCalculator(path, kSize).Calculate());
    LegacyFile file;
    if (!file.Open(path, FileOpenMode::kReadWrite)) throw FileException("Cannot open the file to write its check tail");
    file.Seek(kSize, SeekFrom::kEnd);
    if (file.Write(tail.data(), kSize) != kSize) throw FileException("File write failure");
}

}  // namespace CheckTail
