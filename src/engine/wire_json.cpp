/*
 * Converts JSON between the program's form and the form the page uses, where binary data travels
 * as an object whose only key is "$bytes" and whose value is base64 text. decodeFromPage walks a
 * value with fromWire and turns each such object into binary, failing the whole value on bad
 * base64. appendForPage writes compact JSON by hand and turns binary back into that object.
 * encodeBase64 and decodeBase64 are the padded standard base64 that both directions use.
 */
#include "engine/wire_json.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kBytesKey[] = "$bytes";

bool fromWire(Json& value) {
    if (value.is_object()) {
        // Only an object with exactly this one key is binary; {"$bytes": "...", "x": 1} is
        // recursed into as an ordinary object.
        if (value.size() == 1 && value.contains(kBytesKey)) {
            const Json& text = value[kBytesKey];
            if (!text.is_string()) return false;
            auto bytes = decodeBase64(text.get_ref<const std::string&>());
            if (!bytes) return false;
            // Replaces the object in place, which is why fromWire takes a non-const reference.
            value = Json::binary(std::move(*bytes));
            return true;
        }
        for (auto& element : value) {
            if (!fromWire(element)) return false;
        }
    } else if (value.is_array()) {
        for (auto& element : value) {
            if (!fromWire(element)) return false;
        }
    }
    return true;
}

// Plain ASCII without quotes, backslashes or control characters goes out as
// it is; anything else in nlohmann's form, where text that is not UTF-8 must
// not stop the stream.
void appendString(const std::string& text, std::string& out) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        // In the plain case nlohmann's escaping is skipped: abc is written as "abc" with only the
        // quotes added.
        return c >= 0x20 && c != '"' && c != '\\' && c != 0x7F;
    });
    if (!plain) {
        // With the replace handler, invalid UTF-8 becomes replacement characters instead of
        // throwing.
        out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

}  // namespace

void appendTextForPage(const std::string& text, std::string& out) { appendString(text, out); }

void appendForPage(const Json& value, std::string& out) {
    switch (value.type()) {
        case Json::value_t::discarded:
        // A discarded value is written as null.
        case Json::value_t::null: out += "null"; return;
        case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
        case Json::value_t::number_integer: out += std::to_string(value.get<int64_t>()); return;
        case Json::value_t::number_unsigned: out += std::to_string(value.get<uint64_t>()); return;
        case Json::value_t::string: appendString(value.get_ref<const std::string&>(), out); return;
        case Json::value_t::binary:
            out += "{\"$bytes\":\"";
            out += encodeBase64(value.get_binary());
            out += "\"}";
            return;
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& element : value) {
                if (!first) out += ',';
                first = false;
                appendForPage(element, out);
            }
            out += ']';
            return;
        }
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (!first) out += ',';
                first = false;
                // Keys go through the same string path as string values.
                appendString(it.key(), out);
                out += ':';
                appendForPage(it.value(), out);
            }
            out += '}';
            return;
        }
        default:
            // Fractions in nlohmann's own form.
            out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

std::string encodeForPage(const Json& value) {
    std::string out;
    appendForPage(value, out);
    return out;
}

std::optional<Json> decodeFromPage(Json value) {
    if (!fromWire(value)) return std::nullopt;
    return value;
}

std::string encodeBase64(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Four characters for every started group of three bytes, so 4 bytes reserve 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Three bytes make one 24-bit number, which is read as four 6-bit indexes.
        const uint32_t n = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    // One leftover byte, for example 0x4D, gives n = 0x4D0000 and indexes 19 and 16, hence "TQ==".
    if (i + 1 == bytes.size()) {
        const uint32_t n = bytes[i] << 16;
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const uint32_t n = bytes[i] << 16 | bytes[i + 1] << 8;
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text) {
    std::array<int, 256> index;
    index.fill(-1);
    // The reverse table marks every character outside the alphabet with -1, '=' included, so
    // padding is handled separately below.
    for (int i = 0; i < 64; ++i) index[static_cast<unsigned char>(kAlphabet[i])] = i;
    // Unpadded or truncated text is refused; empty text yields an empty vector.
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int padding = 0;
        for (int j = 0; j < 4; ++j) {
            const char c = text[i + j];
            // '=' is accepted only in the third and fourth places of the final group; "ab=c" fails
            // at the 'c' that follows the padding.
            if (c == '=' && last && j >= 2) {
                v[j] = 0;
                ++padding;
                continue;
            }
            if (padding) return std::nullopt;  // data after padding
            v[j] = index[static_cast<unsigned char>(c)];
            if (v[j] < 0) return std::nullopt;
        }
        const uint32_t n = v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3];
        out.push_back(static_cast<uint8_t>(n >> 16));
        // Each '=' drops one byte: "TQ==" gives v = 19, 16, 0, 0, n = 0x4D0000 and the single byte
        // 0x4D.
        if (padding < 2) out.push_back(static_cast<uint8_t>(n >> 8));
        if (padding < 1) out.push_back(static_cast<uint8_t>(n));
    }
    return out;
}

}  // namespace engine
