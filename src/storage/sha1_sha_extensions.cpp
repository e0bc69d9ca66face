// SHA-1 block function on the x86 SHA extensions. This file alone is compiled
// with -msha -msse4.1; it includes nothing but the intrinsics so that no
// shared inline code is built with instructions older processors lack.
#include <cstddef>
#include <cstdint>

void Sha1CompressPortable(uint32_t state[5], const uint8_t* blocks, size_t count);
void Sha1CompressShaExtensions(uint32_t state[5], const uint8_t* blocks, size_t count);

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace {

struct Lanes {
    __m128i abcd, e0, e1;
    __m128i w[4];  // message words of the last four groups of four rounds
};

// Group G runs rounds 4G to 4G+3. The E operand alternates between e0 and e1:
// each group keeps the ABCD it started from, whose A becomes the next E.
template <int G>
inline void group(Lanes& s, const uint8_t* block, __m128i byteSwap) {
    if constexpr (G < 4) {
        s.w[G] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * G)), byteSwap);
    } else {
        s.w[G % 4] = _mm_sha1msg2_epu32(
            _mm_xor_si128(_mm_sha1msg1_epu32(s.w[G % 4], s.w[(G + 1) % 4]), s.w[(G + 2) % 4]), s.w[(G + 3) % 4]);
    }
    if constexpr (G % 2 == 0) {
        s.e0 = G == 0 ? _mm_add_epi32(s.e0, s.w[0]) : _mm_sha1nexte_epu32(s.e0, s.w[G % 4]);
        s.e1 = s.abcd;
        s.abcd = _mm_sha1rnds4_epu32(s.abcd, s.e0, G / 5);
    } else {
        s.e1 = _mm_sha1nexte_epu32(s.e1, s.w[G % 4]);
        s.e0 = s.abcd;
        s.abcd = _mm_sha1rnds4_epu32(s.abcd, s.e1, G / 5);
    }
}

template <int G = 0>
inline void allGroups(Lanes& s, const uint8_t* block, __m128i byteSwap) {
    group<G>(s, block, byteSwap);
    if constexpr (G < 19) allGroups<G + 1>(s, block, byteSwap);
}

}  // namespace

void Sha1CompressShaExtensions(uint32_t state[5], const uint8_t* blocks, size_t count) {
    const __m128i byteSwap = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    Lanes s;
    s.abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    s.e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
    for (; count > 0; --count, blocks += 64) {
        const __m128i abcdBefore = s.abcd, eBefore = s.e0;
        allGroups(s, blocks, byteSwap);
        s.e0 = _mm_sha1nexte_epu32(s.e0, eBefore);
        s.abcd = _mm_add_epi32(s.abcd, abcdBefore);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(s.abcd, 0x1B));
    state[4] = static_cast<uint32_t>(_mm_extract_epi32(s.e0, 3));
}

#else

void Sha1CompressShaExtensions(uint32_t state[5], const uint8_t* blocks, size_t count) {
    Sha1CompressPortable(state, blocks, count);
}

#endif
