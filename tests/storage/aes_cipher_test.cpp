/*
 * Tests the AES block cipher and its CBC mode against published example vectors, and checks that
 * keys of unsupported sizes are refused. It also tests PackageCipher, which works only on whole
 * 16-byte blocks, pads with zero bytes and chains blocks from a zero vector. When built with
 * OpenSSL, a randomized test compares AesCipher's CBC output with OpenSSL's for all three key
 * sizes in both directions.
 */
#include "storage/aes_cipher.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "errors/error.h"
#include "storage/package_cipher.h"

#ifdef GS_HAVE_OPENSSL
#include <openssl/evp.h>
#endif

namespace {

// Parses two hex digits per byte. A trailing odd digit is dropped because the loop needs i + 1
// inside the text, and an empty string gives an empty vector.
std::vector<uint8_t> hex(const std::string& text) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < text.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return out;
}

// Gives the same bytes as hex, but as chars, because the CBC and package routines take
// std::vector<char>.
std::vector<char> hexChars(const std::string& text) {
    const auto bytes = hex(text);
    return std::vector<char>(bytes.begin(), bytes.end());
}

// Returns the what() text of a CryptographyException thrown by f, or "no exception" if f returns.
// An exception of any other type escapes to gtest and fails the test.
std::string message(const std::function<void()>& f) {
    try {
        f();
    } catch (const CryptographyException& e) {
        return e.what();
    }
    return "no exception";
}

// FIPS-197 appendix C: one plaintext under a 128-, 192- and 256-bit key.
TEST(AesCipher, MatchesTheStandardsExampleVectors) {
    struct Case {
        std::string key, cipherText;
    };
    const Case cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const Case& c : cases) {
        const AesCipher cipher(hex(c.key));
        // The hex key has two digits per byte, so key.size() / 8 is the key length in 32-bit
        // words. For example, 64 digits / 8 = 8, plus 6 gives 14 rounds; 32 digits give 10 and 48
        // give 12.
        EXPECT_EQ(cipher.Rounds(), static_cast<int>(c.key.size() / 8) + 6);
        auto block = hex("00112233445566778899aabbccddeeff");
        // Both block calls work in place on the 16-byte buffer, so decrypting the ciphertext must
        // restore the original plaintext.
        cipher.EncryptBlock(block.data());
        EXPECT_EQ(block, hex(c.cipherText)) << c.key;
        cipher.DecryptBlock(block.data());
        EXPECT_EQ(block, hex("00112233445566778899aabbccddeeff")) << c.key;
    }
}

// NIST SP 800-38A, F.2.5 and F.2.6: CBC with AES-256 over four blocks.
TEST(AesCipher, CbcMatchesTheStandardsExample) {
    const AesCipher cipher(hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"));
    // Block is a fixed-size array, so the 16 parsed bytes are copied into it element by element.
    AesCipher::Block iv;
    const auto ivBytes = hex("000102030405060708090a0b0c0d0e0f");
    std::copy(ivBytes.begin(), ivBytes.end(), iv.begin());
    const auto plain = hexChars(
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const auto expected = hexChars(
        "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
        "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
    auto data = plain;
    // The round trip reuses iv, so it passes only if EncipherCbc leaves iv holding the starting
    // vector.
    cipher.EncipherCbc(data, iv);
    EXPECT_EQ(data, expected);
    cipher.DecipherCbc(data, iv);
    EXPECT_EQ(data, plain);
}

TEST(AesCipher, RefusesKeysOfOtherSizes) {
    // Only 16, 24 and 32 bytes are accepted. Zero, the neighbours of 16 and 32, 20 and 64 all
    // throw the same message, whatever the fill byte.
    for (size_t size : {0, 1, 15, 17, 20, 31, 33, 64})
        EXPECT_EQ(message([&] { AesCipher(std::vector<uint8_t>(size, 7)); }), "Unsupported AES key size") << size;
}

TEST(PackageCipher, RefusesPartialBlocksBothWays) {
    // A length that is not a multiple of 16 throws in both directions. An empty buffer is zero
    // whole blocks, so enciphering it succeeds and leaves it empty.
    for (size_t size : {1, 15, 17, 31, 33}) {
        std::vector<char> data(size, 'x');
        EXPECT_EQ(message([&] { PackageCipher::Decipher(data); }), "Unsupported AES block size") << size;
        EXPECT_EQ(message([&] { PackageCipher::Encipher(data); }), "Unsupported AES block size") << size;
        // A refused call must not have changed the size or any byte.
        EXPECT_EQ(data, std::vector<char>(size, 'x'));
    }
    std::vector<char> empty;
    PackageCipher::Encipher(empty);
    EXPECT_TRUE(empty.empty());
}

TEST(PackageCipher, PadsWithZerosToWholeBlocksOnly) {
    std::vector<char> whole(32, 'a');
    // Thirty-two bytes is already two whole blocks, so padding adds nothing.
    PackageCipher::PadToBlocks(whole);
    EXPECT_EQ(whole.size(), 32u);

    const std::string text(33, 'b');
    std::vector<char> data(text.begin(), text.end());
    // Thirty-three bytes round up to three blocks: 33 + 15 zero bytes = 48.
    PackageCipher::PadToBlocks(data);
    ASSERT_EQ(data.size(), 48u);
    PackageCipher::Encipher(data);
    // Only the first 33 bytes are compared. They differ after enciphering and match again after
    // deciphering, with the 15 pad bytes back at zero.
    EXPECT_NE(std::string(data.begin(), data.begin() + 33), text);
    PackageCipher::Decipher(data);
    EXPECT_EQ(std::string(data.begin(), data.begin() + 33), text);
    EXPECT_EQ(std::vector<char>(data.begin() + 33, data.end()), std::vector<char>(15, '\0'));
}

// Equal plaintext blocks encipher differently, and the first block is plain
// AES-256 under the package key: the vector is zero.
TEST(PackageCipher, ChainsBlocksFromAZeroVector) {
    std::vector<char> data(32, 'q');
    PackageCipher::Encipher(data);
    // In CBC each plaintext block is XORed with the previous cipher block first, so two equal
    // plaintext blocks give different cipher blocks.
    EXPECT_NE(std::vector<char>(data.begin(), data.begin() + 16), std::vector<char>(data.begin() + 16, data.end()));

    const std::string key = "qpwoeiruqpwoeiruqpwoeiruqpwoeir";
    std::vector<uint8_t> keyBytes(key.begin(), key.end());
    // The 31 characters plus one zero byte make a 32-byte key, which selects AES-256.
    keyBytes.push_back(0);
    std::vector<uint8_t> block(16, 'q');
    AesCipher(keyBytes).EncryptBlock(block.data());
    // XOR with a zero vector leaves the first block unchanged, so the first cipher block equals
    // one plain AES encryption of sixteen 'q' bytes.
    EXPECT_EQ(std::vector<char>(data.begin(), data.begin() + 16), std::vector<char>(block.begin(), block.end()));
}

#ifdef GS_HAVE_OPENSSL
// OpenSSL as an independent oracle: random keys of every size, random vectors
// and random lengths, both directions.
TEST(AesCipher, AgreesWithOpenSslOnRandomInputs) {
    // A fixed seed makes every run draw the same keys, vectors and lengths, so a failing round can
    // be reproduced.
    std::mt19937 random(20261212);
    for (int round = 0; round < 300; ++round) {
        // round % 3 cycles the key length through 16, 24 and 32 bytes.
        const size_t keySize = 16 + 8 * (round % 3);
        std::vector<uint8_t> key(keySize);
        for (auto& b : key) b = static_cast<uint8_t>(random());
        AesCipher::Block iv;
        for (auto& b : iv) b = static_cast<uint8_t>(random());
        // Lengths run from 0 to 69 whole blocks, so an empty input is among them.
        std::vector<char> plain(16 * (random() % 70));
        for (auto& b : plain) b = static_cast<char>(random());

        const EVP_CIPHER* kind = keySize == 16 ? EVP_aes_128_cbc() : keySize == 24 ? EVP_aes_192_cbc() : EVP_aes_256_cbc();
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        ASSERT_EQ(EVP_EncryptInit_ex(context, kind, nullptr, key.data(), iv.data()), 1);
        // With padding off, OpenSSL, like AesCipher, works on whole blocks only and appends no pad
        // block.
        EVP_CIPHER_CTX_set_padding(context, 0);
        // The 16 spare bytes leave room for a final block. With padding off, EncryptFinal_ex adds
        // nothing, and the vector is trimmed to n + m.
        std::vector<char> oracle(plain.size() + 16);
        int n = 0, m = 0;
        ASSERT_EQ(EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(oracle.data()), &n,
                                    reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())),
                  1);
        ASSERT_EQ(EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char*>(oracle.data()) + n, &m), 1);
        EVP_CIPHER_CTX_free(context);
        oracle.resize(n + m);

        const AesCipher cipher(key);
        auto data = plain;
        cipher.EncipherCbc(data, iv);
        ASSERT_EQ(data, oracle) << "round " << round;
        cipher.DecipherCbc(data, iv);
        ASSERT_EQ(data, plain) << "round " << round;
    }
}
#endif

}  // namespace
