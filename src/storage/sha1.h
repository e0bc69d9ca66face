#pragma once
// SHA-1 (FIPS 180). Blocks are compressed by the processor's SHA extensions
// when it has them, chosen at run time, and by portable code otherwise.
#include <array>
#include <cstddef>
#include <cstdint>

class Sha1 {
public:
    using Digest = std::array<uint8_t, 20>;
    enum class Engine { Portable, ShaExtensions };

    // The fastest engine this processor runs.
    static Engine BestEngine();

    Sha1() : Sha1(BestEngine()) {}
    explicit Sha1(Engine engine);

    void Update(const void* data, size_t size);
    // Pads, finishes and returns the digest (state words big-endian). The
    // object must not be updated afterwards.
    Digest Finish();

private:
    void Compress(const uint8_t* blocks, size_t count);

    Engine engine_;
    uint32_t state_[5];
    uint64_t length_ = 0;  // bytes hashed so far
    uint8_t pending_[64];
    size_t pendingSize_ = 0;
};

// Block functions, exposed for the engine choice above.
void Sha1CompressPortable(uint32_t state[5], const uint8_t* blocks, size_t count);
// Only defined to do work on x86 builds; call only when the CPU has the extensions.
void Sha1CompressShaExtensions(uint32_t state[5], const uint8_t* blocks, size_t count);
