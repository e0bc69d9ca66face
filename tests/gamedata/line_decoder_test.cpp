#include "gamedata/line_decoder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::span<const std::byte> bytesOf(const std::string& text) { return std::as_bytes(std::span(text)); }

// The file reader hands the decoder blocks that may cut a CR LF pair, or a
// line, anywhere; the lines never depend on where the cuts fall.
TEST(LineDecoder, CutsAnywhereGiveTheLinesOfTheWholeFile) {
    const std::string files[] = {
        "a\r\nb\r\n", "a\r\r\nb", "a\n\rb", "\r\n\r\n", "\r", "\n", "x\r", "x\n\n", "a\nb", "", "no break",
        std::string("a\0\r\n\0", 5),
    };
    for (const std::string& file : files) {
        const TextLines whole = LineDecoder::decode(bytesOf(file));
        const auto bytes = bytesOf(file);
        for (size_t cut = 0; cut <= bytes.size(); ++cut) {
            LineDecoder decoder;
            decoder.feed(bytes.first(cut));
            decoder.feed(bytes.subspan(cut));
            EXPECT_EQ(decoder.finish(), whole) << "file [" << file << "] cut at " << cut;
        }
        LineDecoder byByte;
        for (size_t i = 0; i < bytes.size(); ++i) {
            byByte.feed(bytes.subspan(i, 1));
            byByte.feed({});
        }
        EXPECT_EQ(byByte.finish(), whole) << "file [" << file << "] a byte at a time";
    }
}

}  // namespace
