/*
 * Implements AES with CBC chaining. The S-box and its inverse are computed at compile time from
 * GF(2^8) arithmetic. The constructor expands the key into schedule_, and EncryptBlock and
 * DecryptBlock run the rounds on a 16-byte state kept in input order. EncipherCbc and DecipherCbc
 * walk a buffer block by block in place, chaining each block to the previous ciphertext, starting
 * from the IV. Apart from the schedule and the round count the object holds no state, and every
 * block method is const.
 */
#include "storage/aes_cipher.h"

#include "errors/error.h"

namespace {

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1 (0x11B).
constexpr uint8_t gfMultiply(uint8_t a, uint8_t b) {
    uint8_t product = 0;
    while (b) {
        if (b & 1) product ^= a;
        // Doubles a: shift left and, when the top bit falls off, reduce by 0x1B, the low byte of
        // 0x11B; e.g. 0x80 doubles to 0x1B.
        a = static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
        b >>= 1;
    }
    return product;
}

// Rotates within 8 bits; the callers pass n from 1 to 4.
constexpr uint8_t rotateLeft8(uint8_t v, int n) { return static_cast<uint8_t>((v << n) | (v >> (8 - n))); }

struct SubstitutionTables {
    uint8_t forward[256]{};
    uint8_t inverse[256]{};
};

// The S-box is the multiplicative inverse followed by the affine map; it is
// derived here rather than typed in, so one wrong digit cannot hide in a table.
constexpr SubstitutionTables makeSubstitutionTables() {
    // Powers of the generator 3 give every non-zero element, so the inverse of
    // 3^i is 3^(255-i).
    uint8_t power[255]{}, logarithm[256]{};
    // p walks 3^0 to 3^254. logarithm[0] is never filled, which is why x == 0 is handled apart
    // below.
    uint8_t p = 1;
    for (int i = 0; i < 255; ++i) {
        power[i] = p;
        logarithm[p] = static_cast<uint8_t>(i);
        p = gfMultiply(p, 3);
    }
    SubstitutionTables t;
    for (int x = 0; x < 256; ++x) {
        // The % 255 maps logarithm 0 (x = 1) to index 0, so 1 is its own inverse.
        const uint8_t inverse = x == 0 ? 0 : power[(255 - logarithm[x]) % 255];
        // For x = 0 the inverse is 0, so forward[0] is 0x63.
        const uint8_t s = inverse ^ rotateLeft8(inverse, 1) ^ rotateLeft8(inverse, 2) ^ rotateLeft8(inverse, 3) ^
                          rotateLeft8(inverse, 4) ^ 0x63;
        t.forward[x] = s;
        // Filling inverse from forward works because the S-box is a permutation of the 256 byte
        // values.
        t.inverse[s] = static_cast<uint8_t>(x);
    }
    return t;
}

constexpr SubstitutionTables kSbox = makeSubstitutionTables();

uint32_t subWord(uint32_t w) {
    return uint32_t(kSbox.forward[w >> 24]) << 24 | uint32_t(kSbox.forward[(w >> 16) & 0xFF]) << 16 |
           uint32_t(kSbox.forward[(w >> 8) & 0xFF]) << 8 | kSbox.forward[w & 0xFF];
}

// Rotates left by one byte: 0xAABBCCDD becomes 0xBBCCDDAA.
uint32_t rotWord(uint32_t w) { return (w << 8) | (w >> 24); }

// The state is kept as 16 bytes in input order: byte r + 4c is row r, column c.
void addRoundKey(uint8_t* s, const uint32_t* k) {
    for (int c = 0; c < 4; ++c) {
        // Key words are packed big-endian from the key bytes, so each word's top byte goes to row
        // 0 of its column.
        s[4 * c] ^= static_cast<uint8_t>(k[c] >> 24);
        s[4 * c + 1] ^= static_cast<uint8_t>(k[c] >> 16);
        s[4 * c + 2] ^= static_cast<uint8_t>(k[c] >> 8);
        s[4 * c + 3] ^= static_cast<uint8_t>(k[c]);
    }
}

void subBytes(uint8_t* s, const uint8_t* box) {
    for (int i = 0; i < 16; ++i) s[i] = box[s[i]];
}

// Row r moves left by r columns (right by r when inverting).
void shiftRows(uint8_t* s, bool inverse) {
    uint8_t t[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            // Going forwards, column c takes row r from column c + r; e.g. row 1 of column 3 comes
            // from column 0.
            const int from = inverse ? (c - r + 4) % 4 : (c + r) % 4;
            t[r + 4 * c] = s[r + 4 * from];
        }
    for (int i = 0; i < 16; ++i) s[i] = t[i];
}

void mixColumns(uint8_t* s, bool inverse) {
    // Rows of the circulant matrix: {2,3,1,1} forwards, {14,11,13,9} backwards.
    const uint8_t m[4] = {static_cast<uint8_t>(inverse ? 14 : 2), static_cast<uint8_t>(inverse ? 11 : 3),
                          static_cast<uint8_t>(inverse ? 13 : 1), static_cast<uint8_t>(inverse ? 9 : 1)};
    for (int c = 0; c < 4; ++c) {
        uint8_t* col = s + 4 * c;
        const uint8_t a[4] = {col[0], col[1], col[2], col[3]};
        for (int r = 0; r < 4; ++r)
            col[r] = gfMultiply(a[0], m[(4 - r) % 4]) ^ gfMultiply(a[1], m[(5 - r) % 4]) ^
                     gfMultiply(a[2], m[(6 - r) % 4]) ^ gfMultiply(a[3], m[(7 - r) % 4]);
    }
}

void checkBlockMultiple(const std::vector<char>& data) {
    // An empty buffer passes this check, and the CBC loops then do nothing.
    if (data.size() % AesCipher::kBlockSize != 0) throw CryptographyException("Unsupported AES block size");
}

}  // namespace

AesCipher::AesCipher(const std::vector<uint8_t>& key) {
    const size_t bits = key.size() * 8;
    if (bits != 128 && bits != 192 && bits != 256) throw CryptographyException("Unsupported AES key size");
    const int words = static_cast<int>(key.size() / 4);
    // 16-byte keys give 4 words and 10 rounds; 32-byte keys give 8 words, 14 rounds and 60
    // schedule words, which fills schedule_.
    rounds_ = words + 6;
    const int total = (rounds_ + 1) * 4;
    for (int i = 0; i < words; ++i)
        schedule_[i] = uint32_t(key[4 * i]) << 24 | uint32_t(key[4 * i + 1]) << 16 | uint32_t(key[4 * i + 2]) << 8 |
                       key[4 * i + 3];
    uint8_t roundConstant = 1;
    for (int i = words; i < total; ++i) {
        uint32_t t = schedule_[i - 1];
        // The first word of each key-length group gets RotWord, SubWord and the round constant.
        // Only 256-bit keys also apply SubWord at the fourth word of each group.
        if (i % words == 0) {
            t = subWord(rotWord(t)) ^ (uint32_t(roundConstant) << 24);
            // The round constants run 1, 2, 4, …, 0x80, then 0x1B and 0x36.
            roundConstant = gfMultiply(roundConstant, 2);
        } else if (words > 6 && i % words == 4) {
            t = subWord(t);
        }
        schedule_[i] = schedule_[i - words] ^ t;
    }
}

void AesCipher::EncryptBlock(uint8_t* block) const {
    addRoundKey(block, &schedule_[0]);
    for (int round = 1; round <= rounds_; ++round) {
        subBytes(block, kSbox.forward);
        shiftRows(block, false);
        // The final round skips MixColumns.
        if (round != rounds_) mixColumns(block, false);
        addRoundKey(block, &schedule_[4 * round]);
    }
}

void AesCipher::DecryptBlock(uint8_t* block) const {
    addRoundKey(block, &schedule_[4 * rounds_]);
    // Each pass undoes the shifts and substitutions of round + 1, then the key of round. It then
    // undoes that round's MixColumns; round 0 had none.
    for (int round = rounds_ - 1; round >= 0; --round) {
        shiftRows(block, true);
        subBytes(block, kSbox.inverse);
        addRoundKey(block, &schedule_[4 * round]);
        if (round != 0) mixColumns(block, true);
    }
}

void AesCipher::EncipherCbc(std::vector<char>& data, const Block& iv) const {
    checkBlockMultiple(data);
    Block chain = iv;
    for (size_t offset = 0; offset < data.size(); offset += kBlockSize) {
        auto* block = reinterpret_cast<uint8_t*>(data.data() + offset);
        // Each plaintext block is XORed with the previous ciphertext (the IV for the first) before
        // it is encrypted.
        for (size_t i = 0; i < kBlockSize; ++i) block[i] ^= chain[i];
        EncryptBlock(block);
        for (size_t i = 0; i < kBlockSize; ++i) chain[i] = block[i];
    }
}

void AesCipher::DecipherCbc(std::vector<char>& data, const Block& iv) const {
    checkBlockMultiple(data);
    Block chain = iv;
    for (size_t offset = 0; offset < data.size(); offset += kBlockSize) {
        auto* block = reinterpret_cast<uint8_t*>(data.data() + offset);
        Block cipherText;
        // The ciphertext is saved before the in-place decryption overwrites it, since the next
        // block chains to it.
        for (size_t i = 0; i < kBlockSize; ++i) cipherText[i] = block[i];
        DecryptBlock(block);
        for (size_t i = 0; i < kBlockSize; ++i) block[i] ^= chain[i];
        chain = cipherText;
    }
}
