/*
 * Checks certificateTableSize on headers built by image(), a 1024-byte PE32 or PE32+ buffer
 * holding just the fields the reader needs, then damaged or cut short one field at a time: damage
 * gives nullopt, a non-PE input 0, and a listed security entry its size. The running test binary
 * must report no certificate area.
 */
#include "platform/pe_image.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/little_endian.h"
#include "system/system_utilities.h"

namespace {

using Bytes = std::vector<std::byte>;

void put16(Bytes& b, size_t at, uint16_t v) { platform::writeLe16(b.data() + at, v); }
void put32(Bytes& b, size_t at, uint32_t v) { platform::writeLe32(b.data() + at, v); }

Bytes bytesOf(std::initializer_list<uint8_t> values) {
    Bytes b;
    for (const uint8_t v : values) b.push_back(std::byte{v});
    return b;
}

constexpr uint32_t kPe = 0x80;
// 4 bytes of PE signature plus the 20-byte file header put the optional header 24 bytes past kPe.
constexpr size_t kOptional = kPe + 24;

// A minimal image header: DOS stub, "PE\0\0", file header, optional header
// with 16 data directories.
Bytes image(bool plus, uint32_t certificateSize, uint32_t directories = 16) {
    Bytes b(1024);
    b[0] = std::byte{'M'}, b[1] = std::byte{'Z'};
    put32(b, 0x3C, kPe);
    b[kPe] = std::byte{'P'}, b[kPe + 1] = std::byte{'E'};
    // PE32+ has a 240-byte optional header with magic 0x20B, PE32 224 bytes with 0x10B; the
    // directory count sits at 108 or 92 and the directory table at 112 or 96.
    const uint16_t optionalSize = plus ? 240 : 224;
    put16(b, kPe + 20, optionalSize);
    put16(b, kOptional, plus ? 0x20B : 0x10B);
    put32(b, kOptional + (plus ? 108 : 92), directories);
    // Security is directory entry 4, each entry 8 bytes: address, then size.
    const size_t security = kOptional + (plus ? 112 : 96) + 4 * 8;
    put32(b, security, certificateSize ? 0x5000 : 0);
    put32(b, security + 4, certificateSize);
    return b;
}

TEST(CertificateTableSize, ReadsTheSecurityDirectory) {
    EXPECT_EQ(certificateTableSize(image(false, 0)), 0u);
    EXPECT_EQ(certificateTableSize(image(false, 2000)), 2000u);
    EXPECT_EQ(certificateTableSize(image(true, 4096)), 4096u);
    // With 4 directories listed, entry 4 lies past the list and is ignored, giving 0.
    EXPECT_EQ(certificateTableSize(image(false, 2000, 4)), 0u);  // no security directory listed
    EXPECT_EQ(certificateTableSize(bytesOf({0x7F, 'E', 'L', 'F', 2, 1, 1})), 0u);
}

TEST(CertificateTableSize, RefusesDamagedHeaders) {
    auto badSignature = image(false, 10);
    badSignature[0x81] = std::byte{'X'};
    auto badMagic = image(false, 10);
    put16(badMagic, kOptional, 0x999);
    auto farHeader = image(false, 10);
    // An offset near the 32-bit limit, far past the 1024 bytes.
    put32(farHeader, 0x3C, 0xFFFFFFF0);
    auto truncated = image(false, 10);
    truncated.resize(kOptional + 50);
    auto shortOptional = image(false, 10);
    // A 64-byte optional header is too short to hold the directory count at 92.
    put16(shortOptional, kPe + 20, 64);
    const Bytes cases[] = {{}, bytesOf({'M', 'Z'}), badSignature, badMagic, farHeader, truncated, shortOptional};
    for (const auto& c : cases) EXPECT_FALSE(certificateTableSize(c).has_value());
}

// Each field is read only when the headers hold all of it: one byte less than
// a field needs is damage, exactly enough is not.
TEST(CertificateTableSize, HeaderBoundaries) {
    // PE32: the directory count at 92, the security entry ending at 96 + 5 * 8.
    constexpr uint16_t kSecurityEnd = 96 + 5 * 8;
    struct Case {
        const char* what;
        std::function<void(Bytes&)> change;
        std::optional<uint32_t> size;
    };
    const Case cases[] = {
        {"headers end with the optional header", [](Bytes& b) { b.resize(kOptional + 224); }, 700},
        {"headers end inside the optional header", [](Bytes& b) { b.resize(kOptional + 223); }, std::nullopt},
        {"optional header ends with the security entry", [](Bytes& b) { put16(b, kPe + 20, kSecurityEnd); }, 700},
        {"optional header ends inside the security entry",
         [](Bytes& b) { put16(b, kPe + 20, kSecurityEnd - 1); }, std::nullopt},
        {"optional header ends with the directory count, which lists no security entry", [](Bytes& b) {
             put16(b, kPe + 20, 96);
             put32(b, kOptional + 92, 4);
         }, 0},
        {"optional header ends inside the directory count", [](Bytes& b) { put16(b, kPe + 20, 95); }, std::nullopt},
        {"PE signature at the very end", [](Bytes& b) {
             // The four signature bytes fit exactly, but no file header follows them.
             put32(b, 0x3C, static_cast<uint32_t>(b.size() - 4));
         }, std::nullopt},
        {"DOS header one byte short", [](Bytes& b) { b.resize(0x3F); }, std::nullopt},
        {"an ELF image with nothing after its magic", [](Bytes& b) { b = bytesOf({0x7F, 'E', 'L', 'F'}); }, 0},
        {"a magic cut short", [](Bytes& b) { b = bytesOf({0x7F, 'E', 'L'}); }, std::nullopt},
    };
    // Each row changes a new PE32 image whose security entry lists 700 bytes.
    for (const auto& c : cases) {
        auto headers = image(false, 700);
        c.change(headers);
        EXPECT_EQ(certificateTableSize(headers), c.size) << c.what;
    }
}

// The running test binary, its own image, is expected to report no certificate area.
TEST(CertificateTableSize, OwnImageIsUnsigned) { EXPECT_EQ(SystemUtilities::getCertificateAreaSize(), 0u); }

}  // namespace
