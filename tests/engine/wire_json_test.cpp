/*
 * Tests the wire helpers between the engine and the page. They cover Base64 both ways, binary
 * values sent as {"$bytes": Base64} objects, discarded values sent as null, and decodeFromPage
 * turning the byte objects back into binary. Text must come out exactly as the JSON library's own
 * dump writes it with invalid UTF-8 replaced.
 */
#include <gtest/gtest.h>

#include "engine/wire_json.h"

using engine::Json;

namespace {

TEST(WireJson, Base64OfTheStandardVectors) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {std::string("\0\xff\xfe", 3), "AP/+"},
    };
    for (const auto& [raw, text] : cases) {
        const std::vector<uint8_t> bytes(raw.begin(), raw.end());
        EXPECT_EQ(engine::encodeBase64(bytes), text);
        EXPECT_EQ(engine::decodeBase64(text), bytes);
    }
    // Decoding needs padded groups of four: missing or extra padding, data after the padding,
    // padding at the start or middle, and characters outside the alphabet are all refused.
    for (const char* bad : {"Zg", "Zg=", "Z===", "Zg==Zg==", "Zm9v!A==", "=Zg=", "Zm=v"})
        EXPECT_FALSE(engine::decodeBase64(bad)) << bad;
}

TEST(WireJson, ByteArraysAndUndefinedOnTheWire) {
    Json value = Json::object();
    value["image"] = Json::binary({1, 2, 3});
    // A discarded value has no JSON form, so it goes out as null. An empty byte array still
    // becomes an object, with an empty string.
    value["list"] = Json::array({Json::binary({}), Json(Json::value_t::discarded), 5});
    const std::string text = engine::encodeForPage(value);
    EXPECT_EQ(text, R"({"image":{"$bytes":"AQID"},"list":[{"$bytes":""},null,5]})");
    const auto back = engine::decodeFromPage(Json::parse(text));
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)["image"].get_binary(), std::vector<uint8_t>({1, 2, 3}));
    EXPECT_TRUE((*back)["list"][0].is_binary());
    // An object with more members than "$bytes" is a plain object.
    const auto plain = engine::decodeFromPage(Json::parse(R"({"$bytes":"AQID","x":1})"));
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->is_object());
    // A "$bytes" member that is not a valid Base64 string fails the whole decode, even when it is
    // nested inside an array or object.
    EXPECT_FALSE(engine::decodeFromPage(Json::parse(R"([{"$bytes":5}])")));
    EXPECT_FALSE(engine::decodeFromPage(Json::parse(R"({"a":{"$bytes":"A"}})")));
}

TEST(WireJson, TextIsWrittenAsJsonWritesIt) {
    const std::string texts[] = {"", "plain", "say \"hi\"", "back\\slash", "line\nbreak", std::string("nul\0in", 6),
                                 "tab\there", "caf\xc3\xa9", "cut \xc3", "\x7f"};
    for (const auto& text : texts) {
        Json value = Json::object();
        value[text] = Json::array({text, 1});
        // The expected text uses the replace error handler, so a cut UTF-8 sequence such as "cut
        // \xc3" must be written with a replacement character, the same way as the library writes
        // it.
        EXPECT_EQ(engine::encodeForPage(value), value.dump(-1, ' ', false, Json::error_handler_t::replace)) << text;
        std::string out;
        // appendTextForPage appends one quoted JSON string to `out`, matching the dump of a lone
        // string.
        engine::appendTextForPage(text, out);
        EXPECT_EQ(out, Json(text).dump(-1, ' ', false, Json::error_handler_t::replace)) << text;
    }
}

}  // namespace
