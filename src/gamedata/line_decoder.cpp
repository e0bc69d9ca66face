/*
 * Splits bytes, possibly fed in pieces, into lines at CR, LF or CR LF. The last break seen sets
 * the separator, and finish tells whether the text ended with a break.
 */
#include "gamedata/line_decoder.h"

#include <utility>

namespace {

const std::string kCr = "\r", kLf = "\n", kCrLf = "\r\n";

}  // namespace

void LineDecoder::endLine() {
    text_.lines.push_back(std::move(current_));
    current_.clear();
}

void LineDecoder::feed(std::span<const std::byte> piece) {
    const char* bytes = reinterpret_cast<const char*>(piece.data());
    const size_t count = piece.size();
    size_t i = 0;
    while (i < count) {
        size_t end = i;
        while (end < count && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        current_.append(bytes + i, end - i);
        // A text byte resets previous_, so in "a\rb\n" the LF ends the line "b" instead of pairing
        // with the CR.
        if (end > i) previous_ = bytes[end - 1];
        if (end == count) break;
        const char brk = bytes[end];
        if (brk == '\r') {
            endLine();
            text_.separator = kCr;
        } else if (previous_ == '\r') {
            text_.separator = kCrLf;  // the LF completes a CR LF pair
        } else {
            endLine();
            text_.separator = kLf;
        }
        // Kept across feed calls, so a CR ending one piece pairs with an LF that opens the next.
        previous_ = brk;
        i = end + 1;
    }
}

TextLines LineDecoder::finish() {
    // Empty input gives no lines and counts as ending with a break.
    text_.endsWithLineBreak = current_.empty();
    if (!current_.empty()) endLine();
    return std::move(text_);
}

TextLines LineDecoder::decode(std::span<const std::byte> bytes) {
    LineDecoder decoder;
    decoder.feed(bytes);
    return decoder.finish();
}
