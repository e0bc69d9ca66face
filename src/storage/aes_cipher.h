#pragma once
// The AES block cipher (128-, 192- and 256-bit keys) with CBC chaining. The
// key schedule is expanded once, at construction.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class AesCipher {
public:
    static constexpr size_t kBlockSize = 16;
    using Block = std::array<uint8_t, kBlockSize>;

    // The key must be 16, 24 or 32 bytes; otherwise CryptographyException
    // "Unsupported AES key size".
    explicit AesCipher(const std::vector<uint8_t>& key);

    void EncryptBlock(uint8_t* block) const;
    void DecryptBlock(uint8_t* block) const;

    // CBC over the whole buffer, in place. The length must be a multiple of 16;
    // otherwise CryptographyException "Unsupported AES block size".
    void EncipherCbc(std::vector<char>& data, const Block& iv) const;
    void DecipherCbc(std::vector<char>& data, const Block& iv) const;

    int Rounds() const { return rounds_; }

private:
    int rounds_;
    std::array<uint32_t, 60> schedule_{};  // (rounds + 1) * 4 words, at most 15 * 4
};
