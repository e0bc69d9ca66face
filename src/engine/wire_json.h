#pragma once
// Engine values on the wire between the engine and the page: JSON text where
// a byte array is an object {"$bytes": base64} and undefined is null.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_value.h"

namespace engine {

// JSON text of the value for the page.
std::string encodeForPage(const Json& value);
void appendForPage(const Json& value, std::string& out);
// The JSON text of a string, as appendForPage writes it.
void appendTextForPage(const std::string& text, std::string& out);
// The page's JSON document with its byte arrays restored; nullopt when a
// "$bytes" member is not base64.
std::optional<Json> decodeFromPage(Json value);

std::string encodeBase64(const std::vector<uint8_t>& bytes);
// nullopt for text that is not padded standard base64.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text);

}  // namespace engine
