#pragma once
// What the server does to the page's bytes: the page and its style sheets
// name their files "template-files:NAME", which a browser cannot load, so
// those names become paths of the server; the engine's own script goes first
// into the page.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The page with the runtime script `scriptPath` placed before anything else
// in its head, told which document it is, and its resource names turned into
// paths under `prefix`.
std::string preparePage(std::string_view html, std::string_view prefix, std::string_view scriptPath,
                        uint64_t document);

// "template-files:NAME" becomes prefix + "template-files:NAME" wherever it
// stands (attributes, url(...) in styles).
std::string rewriteResourceUrls(std::string_view text, std::string_view prefix);

// The content type of one of the page's own files, by the name's extension.
std::string contentTypeOfFile(std::string_view url);
// Whether the bytes of this type are text that may name other files.
bool namesFiles(std::string_view contentType);

// The image type the bytes start with (PNG, JPEG, GIF, BMP, WebP); nullopt
// for anything else. A mod's data is served only as an image.
std::optional<std::string> imageContentType(std::string_view bytes);

}  // namespace engine
