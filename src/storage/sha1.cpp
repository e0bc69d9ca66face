/*
 * Computes SHA-1 digests. Sha1 gathers input in a 64-byte pending buffer and hands whole blocks to
 * Compress, which runs either the portable rounds below or the processor's SHA extensions, as
 * chosen at construction. Finish pads the message with its bit length and reads the five state
 * words out big-endian. BestEngine chooses the extensions when the CPU reports them. Finish does
 * not reset the state.
 */
#include "storage/sha1.h"

#include <algorithm>
#include <cstring>

#include "platform/cpu_features.h"

namespace {

// n must lie between 1 and 31, since a shift by 32 is undefined; the callers here use 1, 5 and 30.
inline uint32_t rol(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

// Message words are big-endian: the bytes 01 02 03 04 load as 0x01020304.
inline uint32_t loadBigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

// The message schedule lives in a 16-word ring and each round is written out
// by the macros below, so the compiler keeps the working variables in
// registers instead of rotating them through memory.
#define SHA1_W(i) (w[(i) & 15] = rol(w[((i) + 13) & 15] ^ w[((i) + 8) & 15] ^ w[((i) + 2) & 15] ^ w[(i) & 15], 1))
// Each round adds the new value into e and rotates b by 30. The next round receives the variables
// shifted one place along, so after five rounds the names line up again.
#define SHA1_ROUND(a, b, c, d, e, f, k, x) \
    e += rol(a, 5) + (f) + (k) + (x);      \
    b = rol(b, 30)
// The choose, parity and majority functions of SHA-1, written with fewer operations than their
// textbook forms.
#define SHA1_F0(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define SHA1_F1(b, c, d) ((b) ^ (c) ^ (d))
#define SHA1_F2(b, c, d) (((b) & (c)) | ((d) & ((b) | (c))))
#define SHA1_R0(a, b, c, d, e, i) SHA1_ROUND(a, b, c, d, e, SHA1_F0(b, c, d), 0x5A827999u, w[i])
// SHA1_W(i) computes W[i] = rol(W[i-3] ^ W[i-8] ^ W[i-14] ^ W[i-16], 1) within the ring. Here
// (i+13)&15, (i+8)&15 and (i+2)&15 are i-3, i-8 and i-14 modulo 16, and the slot i&15 being
// overwritten held W[i-16].
#define SHA1_R0W(a, b, c, d, e, i) SHA1_ROUND(a, b, c, d, e, SHA1_F0(b, c, d), 0x5A827999u, SHA1_W(i))
#define SHA1_R1(a, b, c, d, e, i) SHA1_ROUND(a, b, c, d, e, SHA1_F1(b, c, d), 0x6ED9EBA1u, SHA1_W(i))
#define SHA1_R2(a, b, c, d, e, i) SHA1_ROUND(a, b, c, d, e, SHA1_F2(b, c, d), 0x8F1BBCDCu, SHA1_W(i))
#define SHA1_R3(a, b, c, d, e, i) SHA1_ROUND(a, b, c, d, e, SHA1_F1(b, c, d), 0xCA62C1D6u, SHA1_W(i))
#define SHA1_FIVE(R, i)             \
    R(a, b, c, d, e, (i));          \
    R(e, a, b, c, d, (i) + 1);      \
    R(d, e, a, b, c, (i) + 2);      \
    R(c, d, e, a, b, (i) + 3);      \
    R(b, c, d, e, a, (i) + 4)

// state holds the five running words; blocks points to count whole 64-byte blocks.
void Sha1CompressPortable(uint32_t state[5], const uint8_t* blocks, size_t count) {
    for (; count > 0; --count, blocks += 64) {
        uint32_t w[16];
        for (int i = 0; i < 16; ++i) w[i] = loadBigEndian(blocks + 4 * i);
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
        SHA1_FIVE(SHA1_R0, 0);
        SHA1_FIVE(SHA1_R0, 5);
        SHA1_FIVE(SHA1_R0, 10);
        SHA1_R0(a, b, c, d, e, 15);
        // Rounds 0 to 15 use the loaded words directly; from round 16 on, each round first extends
        // the schedule.
        SHA1_R0W(e, a, b, c, d, 16);
        SHA1_R0W(d, e, a, b, c, 17);
        SHA1_R0W(c, d, e, a, b, 18);
        SHA1_R0W(b, c, d, e, a, 19);
        SHA1_FIVE(SHA1_R1, 20);
        SHA1_FIVE(SHA1_R1, 25);
        SHA1_FIVE(SHA1_R1, 30);
        SHA1_FIVE(SHA1_R1, 35);
        SHA1_FIVE(SHA1_R2, 40);
        SHA1_FIVE(SHA1_R2, 45);
        SHA1_FIVE(SHA1_R2, 50);
        SHA1_FIVE(SHA1_R2, 55);
        SHA1_FIVE(SHA1_R3, 60);
        SHA1_FIVE(SHA1_R3, 65);
        SHA1_FIVE(SHA1_R3, 70);
        SHA1_FIVE(SHA1_R3, 75);
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
    }
}

Sha1::Engine Sha1::BestEngine() {
    // Detected once and cached in a function-local static.
    static const Engine best = platform::cpuHasShaExtensions() ? Engine::ShaExtensions : Engine::Portable;
    return best;
}

Sha1::Sha1(Engine engine) : engine_(engine), state_{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u} {}

void Sha1::Compress(const uint8_t* blocks, size_t count) {
    if (engine_ == Engine::ShaExtensions)
        Sha1CompressShaExtensions(state_, blocks, count);
    else
        Sha1CompressPortable(state_, blocks, count);
}

// length_ counts every byte passed in, including the padding that Finish feeds through here.
void Sha1::Update(const void* data, size_t size) {
    auto* bytes = static_cast<const uint8_t*>(data);
    length_ += size;
    // A partly filled block is topped up first; if the input still does not fill it, the bytes
    // wait for the next call. Example: with 60 pending and 10 new bytes, 4 complete the block,
    // which is compressed, and 6 are kept.
    if (pendingSize_ > 0) {
        const size_t take = std::min(size, sizeof(pending_) - pendingSize_);
        std::memcpy(pending_ + pendingSize_, bytes, take);
        pendingSize_ += take;
        bytes += take;
        size -= take;
        if (pendingSize_ < sizeof(pending_)) return;
        Compress(pending_, 1);
        pendingSize_ = 0;
    }
    const size_t whole = size / 64;
    // Whole blocks go straight from the caller's memory to Compress without being copied.
    if (whole > 0) Compress(bytes, whole);
    bytes += whole * 64;
    size -= whole * 64;
    if (size > 0) std::memcpy(pending_, bytes, size);
    pendingSize_ = size;
}

Sha1::Digest Sha1::Finish() {
    // Captured before padding, because the Update below also adds the padding to length_.
    const uint64_t bits = length_ * 8;
    uint8_t tail[128] = {0x80};
    // Example: 50 pending bytes give a padding of 6, so 0x80, five zeros and the 8 length bytes
    // finish one block; 60 pending bytes give 60, spilling into a second block for 128 bytes in
    // all.
    const size_t padding = (pendingSize_ < 56 ? 56 : 120) - pendingSize_;
    for (int i = 0; i < 8; ++i) tail[padding + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    Update(tail, padding + 8);
    Digest digest;
    // Each state word is written big-endian, giving 20 bytes.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(state_[i] >> (24 - 8 * j));
    return digest;
}
