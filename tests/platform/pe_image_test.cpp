#include "platform/pe_image.h"

#include <gtest/gtest.h>

#include "system/system_utilities.h"

namespace {

void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v), b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A minimal image header: DOS stub, "PE\0\0", file header, optional header
// with 16 data directories.
std::vector<uint8_t> image(bool plus, uint32_t certificateSize, uint32_t directories = 16) {
    std::vector<uint8_t> b(1024, 0);
    b[0] = 'M', b[1] = 'Z';
    const uint32_t pe = 0x80;
    put32(b, 0x3C, pe);
    b[pe] = 'P', b[pe + 1] = 'E';
    const uint16_t optionalSize = plus ? 240 : 224;
    put16(b, pe + 20, optionalSize);
    const size_t optional = pe + 24;
    put16(b, optional, plus ? 0x20B : 0x10B);
    put32(b, optional + (plus ? 108 : 92), directories);
    const size_t security = optional + (plus ? 112 : 96) + 4 * 8;
    put32(b, security, certificateSize ? 0x5000 : 0);
    put32(b, security + 4, certificateSize);
    return b;
}

TEST(CertificateTableSize, ReadsTheSecurityDirectory) {
    EXPECT_EQ(certificateTableSize(image(false, 0)), 0u);
    EXPECT_EQ(certificateTableSize(image(false, 2000)), 2000u);
    EXPECT_EQ(certificateTableSize(image(true, 4096)), 4096u);
    EXPECT_EQ(certificateTableSize(image(false, 2000, 4)), 0u);  // no security directory listed
    EXPECT_EQ(certificateTableSize({0x7F, 'E', 'L', 'F', 2, 1, 1}), 0u);
}

TEST(CertificateTableSize, RefusesDamagedHeaders) {
    auto badSignature = image(false, 10);
    badSignature[0x81] = 'X';
    auto badMagic = image(false, 10);
    put16(badMagic, 0x80 + 24, 0x999);
    auto farHeader = image(false, 10);
    put32(farHeader, 0x3C, 0xFFFFFFF0);
    auto truncated = image(false, 10);
    truncated.resize(0x80 + 24 + 50);
    auto shortOptional = image(false, 10);
    put16(shortOptional, 0x80 + 20, 64);
    const std::vector<uint8_t> cases[] = {{}, {'M', 'Z'}, badSignature, badMagic, farHeader, truncated, shortOptional};
    for (const auto& c : cases) EXPECT_FALSE(certificateTableSize(c).has_value());
}

TEST(CertificateTableSize, OwnImageIsUnsigned) { EXPECT_EQ(SystemUtilities::getCertificateAreaSize(), 0u); }

}  // namespace
