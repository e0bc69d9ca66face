/*
 * Rewrites page text for the page server and picks content types. rewriteResourceUrls and
 * preparePage transform HTML and style text, and preparePage also inserts the runtime script tag.
 * contentTypeOfFile judges a file by its name's extension, while imageContentType judges it by its
 * leading bytes. The lower and startsWith helpers do the case folding and prefix tests.
 */
#include "engine/page_document.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

constexpr std::string_view kFileScheme = "template-files:";

std::string lower(std::string_view text) {
    std::string out(text);
    // Byte-wise tolower keeps the length, so an index found in the folded copy is also valid in
    // the original.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string rewriteResourceUrls(std::string_view text, std::string_view prefix) {
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (true) {
        // The search is case-sensitive and resumes after each match, so text added by the prefix
        // is never scanned again; with prefix "/P/r/", "url(template-files:a.png)" becomes
        // "url(/P/r/template-files:a.png)".
        const size_t found = text.find(kFileScheme, at);
        if (found == std::string_view::npos) break;
        out.append(text.substr(at, found - at));
        out.append(prefix);
        out.append(kFileScheme);
        at = found + kFileScheme.size();
    }
    out.append(text.substr(at));
    return out;
}

std::string preparePage(std::string_view html, std::string_view prefix, std::string_view scriptPath,
                        uint64_t document) {
    const std::string tag = "<script src=\"" + std::string(scriptPath) + "\" data-document=\"" +
                            std::to_string(document) + "\"></script>";
    std::string page = rewriteResourceUrls(html, prefix);
    // Searched in a lower-case copy so "<HEAD>" and "<!DOCTYPE" match too, while the insertion
    // goes into the original.
    const std::string folded = lower(page);
    // After the opening head tag when there is one, else before everything
    // but a doctype, so it runs before any script of the page.
    size_t insertAt = 0;
    if (const size_t head = folded.find("<head"); head != std::string::npos) {
        const size_t end = folded.find('>', head);
        if (end != std::string::npos) insertAt = end + 1;
    } else if (startsWith(folded, "<!doctype")) {
        // For "<!DOCTYPE html><body>" with no head, the tag lands at index 15, just after the
        // doctype's '>'; a head or doctype with no closing '>' leaves it at 0.
        const size_t end = folded.find('>');
        if (end != std::string::npos) insertAt = end + 1;
    }
    page.insert(insertAt, tag);
    return page;
}

std::string contentTypeOfFile(std::string_view url) {
    const std::string name = lower(url);
    // Only the text after the last dot counts, case-folded, so "template-files:App.CSS" gives
    // "css"; a name without a dot gets an empty extension and hence the octet-stream type.
    const size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    static const std::pair<const char*, const char*> kTypes[] = {
        {"html", "text/html; charset=utf-8"}, {"htm", "text/html; charset=utf-8"},
        {"css", "text/css; charset=utf-8"},   {"js", "text/javascript; charset=utf-8"},
        {"json", "application/json"},         {"png", "image/png"},
        {"jpg", "image/jpeg"},                {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},                 {"bmp", "image/bmp"},
        {"webp", "image/webp"},               {"svg", "image/svg+xml"},
        {"ico", "image/x-icon"},              {"woff", "font/woff"},
        {"woff2", "font/woff2"},              {"ttf", "font/ttf"},
    };
    for (const auto& [known, type] : kTypes)
        if (extension == known) return type;
    return "application/octet-stream";
}

bool namesFiles(std::string_view contentType) {
    // A prefix test, so "text/css; charset=utf-8" counts as well.
    return startsWith(contentType, "text/html") || startsWith(contentType, "text/css");
}

std::optional<std::string> imageContentType(std::string_view bytes) {
    static const std::pair<std::string_view, const char*> kMagic[] = {
        {std::string_view("\x89PNG\r\n\x1a\n", 8), "image/png"},
        {std::string_view("\xff\xd8\xff", 3), "image/jpeg"},
        {"GIF87a", "image/gif"},
        {"GIF89a", "image/gif"},
        {"BM", "image/bmp"},
    };
    for (const auto& [magic, type] : kMagic)
        if (startsWith(bytes, magic)) return type;
    // WebP is a RIFF file with the "WEBP" form tag at byte 8, so at least 12 bytes are required
    // before the substr.
    if (bytes.size() >= 12 && startsWith(bytes, "RIFF") && bytes.substr(8, 4) == "WEBP") return "image/webp";
    return std::nullopt;
}

}  // namespace engine
