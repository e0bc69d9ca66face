/*
 * Holds one AesCipher, built on first use from the fixed key text, and uses it to encipher and
 * decipher package chunks in place in CBC mode with the constant block kZeroVector. PadToBlocks
 * prepares plain text for Encipher.
 */
#include "storage/package_cipher.h"

#include <cstring>

#include "storage/aes_cipher.h"

namespace {

// 31 characters and the terminator of the stored text: a 256-bit key.
constexpr char kKeyText[] = "qpwoeiruqpwoeiruqpwoeiruqpwoeir";
static_assert(sizeof(kKeyText) == 32);

const AesCipher& packageCipher() {
    // All 32 bytes of kKeyText form the key, including its terminating zero.
    static const AesCipher cipher(std::vector<uint8_t>(kKeyText, kKeyText + sizeof(kKeyText)));
    return cipher;
}

constexpr AesCipher::Block kZeroVector{};

}  // namespace

namespace PackageCipher {

void PadToBlocks(std::vector<char>& data) {
    const size_t rest = data.size() % AesCipher::kBlockSize;
    // Example: 20 bytes leave a remainder of 4 and grow to 32; 32 bytes stay as they are.
    if (rest != 0) data.resize(data.size() + AesCipher::kBlockSize - rest, '\0');
}

void Encipher(std::vector<char>& data) { packageCipher().EncipherCbc(data, kZeroVector); }

void Decipher(std::vector<char>& data) { packageCipher().DecipherCbc(data, kZeroVector); }

}  // namespace PackageCipher
