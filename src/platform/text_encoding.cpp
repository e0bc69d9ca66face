/*
 * Converts between UTF-8 and wide strings one code point at a time. A decoder reads a code point
 * from one form and an appender writes it in the other. The toWide and toUtf8 templates loop over
 * the input: the strict form stops at the first malformed code point, and the lossy form writes
 * U+FFFD in its place and goes on.
 */
#include "platform/text_encoding.h"

#include <cstdint>

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Decodes one code point starting at `pos`; advances `pos`. Returns false on
// malformed input (and advances by one byte so lossy callers make progress).
bool decodeUtf8(std::string_view s, size_t& pos, char32_t& out) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    if (lead < 0x80) {
        out = lead;
        ++pos;
        return true;
    }
    size_t extra;
    char32_t min;
    // The lead's low bits start the value, and `min` is the smallest code point a sequence of this
    // length may carry, so overlong forms fail below: C0 80 decodes to 0, under min 0x80. For C3
    // A9, out starts at 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, min = 0x80, out = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, min = 0x800, out = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, min = 0x10000, out = lead & 0x07;
    } else {
        // Continuation bytes (10xxxxxx) and bytes F8 to FF cannot start a sequence.
        ++pos;
        return false;
    }
    // The sequence's last byte sits at pos + extra, which must still lie inside the string.
    if (pos + extra >= s.size()) {  // truncated sequence
        ++pos;
        return false;
    }
    for (size_t i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return false;
        }
        out = (out << 6) | (b & 0x3F);
    }
    if (out < min || out > 0x10FFFF || isSurrogate(out)) {
        ++pos;
        return false;
    }
    pos += extra + 1;
    return true;
}

void appendWide(std::wstring& w, char32_t c) {
    // Where wchar_t is 16 bits, code points past U+FFFF become a surrogate pair: U+1F600 minus
    // 0x10000 is 0xF600, giving 0xD83D and 0xDE00.
    if constexpr (sizeof(wchar_t) == 2) {
        if (c >= 0x10000) {
            c -= 0x10000;
            w.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
            w.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
            return;
        }
    }
    w.push_back(static_cast<wchar_t>(c));
}

// Decodes one code point from a wide string; false on an unpaired surrogate.
bool decodeWide(std::wstring_view w, size_t& pos, char32_t& out) {
    // The value goes through the unsigned type so that a character with its top bit set is not
    // sign-extended where wchar_t is signed.
    char32_t c = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(w[pos++]));
    if constexpr (sizeof(wchar_t) == 2) {
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (pos < w.size()) {
                const char32_t low = static_cast<char16_t>(w[pos]);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    ++pos;
                    out = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    return true;
                }
            }
            // A high surrogate without a low one after it fails having consumed only itself, so
            // the next unit is decoded on its own.
            return false;
        }
    }
    // This is reached for lone low surrogates and, with 32-bit wchar_t, for values past U+10FFFF.
    if (isSurrogate(c) || c > 0x10FFFF) return false;
    out = c;
    return true;
}

void appendUtf8(std::string& s, char32_t c) {
    if (c < 0x80) {
        s.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        s.push_back(static_cast<char>(0xC0 | (c >> 6)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        s.push_back(static_cast<char>(0xE0 | (c >> 12)));
        s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xF0 | (c >> 18)));
        s.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

template <bool Lossy>
std::optional<std::wstring> toWide(std::string_view utf8) {
    std::wstring out;
    // No code point takes more wide units than UTF-8 bytes, so this reserve is never too small.
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c;
        if (!decodeUtf8(utf8, pos, c)) {
            if constexpr (!Lossy) return std::nullopt;
            c = kReplacement;
        }
        appendWide(out, c);
    }
    return out;
}

template <bool Lossy>
std::optional<std::string> toUtf8(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    size_t pos = 0;
    while (pos < wide.size()) {
        char32_t c;
        if (!decodeWide(wide, pos, c)) {
            if constexpr (!Lossy) return std::nullopt;
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

}  // namespace

std::optional<std::wstring> utf8ToWide(std::string_view utf8) { return toWide<false>(utf8); }

// Characters outside A to Z, accented capitals included, stay as they are.
std::wstring lowerAsciiLetters(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return text;
}
std::optional<std::string> wideToUtf8(std::wstring_view wide) { return toUtf8<false>(wide); }
// The lossy templates never take the nullopt branch, so the dereference always finds a value.
std::wstring utf8ToWideLossy(std::string_view utf8) { return *toWide<true>(utf8); }
std::string wideToUtf8Lossy(std::wstring_view wide) { return *toUtf8<true>(wide); }

}  // namespace platform
