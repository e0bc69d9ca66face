/*
 * Tests the Sha1 hasher on every engine this processor supports: the portable one always, and the
 * SHA-extension one only when BestEngine selects it. Digests are checked as lowercase hex against
 * known values, compared between engines for all lengths up to 700 bytes, and compared with
 * OpenSSL on random inputs when it is built in, both in one Update and in random pieces.
 */
#include "storage/sha1.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#ifdef GS_HAVE_OPENSSL
#include <openssl/sha.h>
#endif

namespace {

std::string hexOf(const Sha1::Digest& d) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    // High nibble first, so each byte becomes two lowercase hex characters.
    for (uint8_t b : d) out += {kHex[b >> 4], kHex[b & 15]};
    return out;
}

// Every engine this processor can run: the portable one always.
std::vector<Sha1::Engine> engines() {
    std::vector<Sha1::Engine> all{Sha1::Engine::Portable};
    if (Sha1::BestEngine() == Sha1::Engine::ShaExtensions) all.push_back(Sha1::Engine::ShaExtensions);
    return all;
}

Sha1::Digest digestInPieces(Sha1::Engine engine, const std::string& data, std::mt19937& random) {
    Sha1 sha(engine);
    size_t at = 0;
    while (at < data.size()) {
        // Pieces of 0 to 199 bytes, clamped to what is left, so zero-length updates and splits at
        // many offsets within a block occur.
        const size_t piece = std::min<size_t>(data.size() - at, random() % 200);
        sha.Update(data.data() + at, piece);
        at += piece;
    }
    return sha.Finish();
}

// FIPS 180 examples and the empty message.
TEST(Sha1, MatchesTheStandardsExamplesOnEveryEngine) {
    struct Case {
        std::string message, digest;
    };
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "a49b2446a02c645bf419f995b67091253a04a259"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    std::mt19937 random(180);
    for (Sha1::Engine engine : engines())
        for (const Case& c : cases) {
            Sha1 whole(engine);
            whole.Update(c.message.data(), c.message.size());
            EXPECT_EQ(hexOf(whole.Finish()), c.digest) << "engine " << int(engine) << ", " << c.message.size() << " bytes";
            // One random generator serves all cases, so piece sizes differ per case but stay
            // reproducible from seed 180.
            EXPECT_EQ(hexOf(digestInPieces(engine, c.message, random)), c.digest) << "in pieces";
        }
}

// Lengths around the padding boundaries (55, 56, 63, 64 bytes ...) hashed
// whole and in random pieces agree between the engines.
TEST(Sha1, EnginesAgreeOnEveryLengthAroundTheBlockBoundaries) {
    std::mt19937 random(7);
    std::string data(700, '\0');
    for (auto& c : data) c = static_cast<char>(random());
    for (size_t length = 0; length <= data.size(); ++length) {
        const std::string message = data.substr(0, length);
        // The portable engine in pieces is the reference; every engine hashing the whole message
        // must match it.
        const Sha1::Digest reference = digestInPieces(Sha1::Engine::Portable, message, random);
        for (Sha1::Engine engine : engines()) {
            Sha1 whole(engine);
            whole.Update(message.data(), message.size());
            ASSERT_EQ(whole.Finish(), reference) << "length " << length;
        }
    }
}

#ifdef GS_HAVE_OPENSSL
TEST(Sha1, AgreesWithOpenSslOnRandomInputs) {
    std::mt19937 random(1212);
    for (int round = 0; round < 200; ++round) {
        // 150 rounds of up to 2999 bytes, then 50 rounds of up to 299999 bytes.
        std::string message(round < 150 ? random() % 3000 : random() % 300000, '\0');
        for (auto& c : message) c = static_cast<char>(random());
        Sha1::Digest oracle;
        SHA1(reinterpret_cast<const unsigned char*>(message.data()), message.size(), oracle.data());
        for (Sha1::Engine engine : engines())
            ASSERT_EQ(digestInPieces(engine, message, random), oracle) << "round " << round << ", engine " << int(engine);
    }
}
#endif

}  // namespace
