/*
 * Turns an UninstallRecord into XML and back. The XML is an uninstaller element carrying the
 * header as attributes, followed by a files list and a strings list, each with a count.
 * Serialising writes every attribute, with the bytes of each line as hex. Parsing accepts formats
 * 1 and 2, requires the three elements in that order, and throws Error on any damage it finds.
 * Format 2 adds canonical relative paths, hex lines without line breaks, digests and matching
 * counts; format 1 is read with its paths and lines taken as they stand.
 */
#include "install/uninstall_record.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cstring>
#include <optional>

#include "errors/error.h"
#include "install/game_path.h"
#include "install/xml_depth.h"
#include "platform/hex_text.h"
#include "platform/text_encoding.h"

namespace install {

namespace {

// A game code is an index into this list, from 0 to 2.
constexpr const char* kGameAliases[] = {"gta-san-andreas", "gta-vice-city", "gta-4"};

std::string escapeXml(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&apos;"; break;
            default:
                // XML cannot carry most control characters; a caption keeps its words.
                escaped += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
    return escaped;
}

std::string utf8(const std::wstring& text) { return platform::wideToUtf8Lossy(text); }

// Raw bytes of configuration lines survive any XML reader as hex.
std::string hex(const std::string& bytes) { return platform::hexText(bytes.data(), bytes.size()); }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// For example, "4a" gives the single byte 0x4a, "4a0" is refused as odd, and "4z" is refused as
// bad; `what` names the attribute in the message.
std::string unhex(const std::string& text, const char* what) {
    if (text.size() % 2) throw Error(std::string("Damaged uninstall package: odd hex text in ") + what);
    std::string bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]), low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) throw Error(std::string("Damaged uninstall package: bad hex text in ") + what);
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

// For example, the name mode with the value delete gives a leading space, mode, an equals sign and
// "delete" in double quotes.
std::string attribute(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + escapeXml(value) + "\"";
}

using Node = rapidxml::xml_node<char>;

std::optional<std::string> optionalAttribute(const Node* node, const char* name) {
    const auto* a = node->first_attribute(name);
    if (!a) return std::nullopt;
    // The value is copied out of the parse buffer, so the record does not depend on that buffer.
    return std::string(a->value(), a->value_size());
}

std::string requiredAttribute(const Node* node, const char* name) {
    auto value = optionalAttribute(node, name);
    if (!value)
        throw Error(std::string("Damaged uninstall package: element ") + node->name() + " lacks the attribute " + name);
    return *value;
}

std::wstring relativePath(const std::string& text) {
    const auto wide = platform::utf8ToWide(text);
    if (!wide) throw Error("Damaged uninstall package: a path is not UTF-8");
    const std::wstring normalised = normaliseInside(*wide);
    // Returns the normalised form, and refuses the path only when normalising it a second time
    // would change it again.
    if (normalised != *wide && normaliseInside(normalised) != normalised)
        throw Error("Damaged uninstall package: a path is not canonical");
    return normalised;
}

std::string recordedLine(const Node* node, const char* name) {
    std::string line = unhex(requiredAttribute(node, name), name);
    // A decoded line holding CR or LF is refused.
    if (line.find_first_of("\r\n") != std::string::npos)
        throw Error(std::string("Damaged uninstall package: a recorded line holds a line break (") + name + ")");
    return line;
}

bool flag(const Node* node, const char* name) {
    const std::string value = requiredAttribute(node, name);
    // Only the exact lowercase words are accepted.
    if (value == "true") return true;
    if (value == "false") return false;
    throw Error(std::string("Damaged uninstall package: ") + name + " is neither true nor false");
}

unsigned long count(const Node* node) {
    const std::string text = requiredAttribute(node, "count");
    // At most nine digits, so std::stoul cannot overflow: "999999999" is read, while "1234567890",
    // "-1" and "" are refused.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        throw Error("Damaged uninstall package: a count is not a number");
    return std::stoul(text);
}

const Node* section(const Node* node, const char* name) {
    // Checks a sibling in the fixed order uninstaller, files, strings; a null node means that the
    // element is missing.
    if (!node || std::strcmp(node->name(), name) != 0)
        throw Error(std::string("Damaged uninstall package: the element ") + name + " is missing or out of order");
    return node;
}

}  // namespace

std::string gameAliasOf(int gameCode) {
    if (gameCode < 0 || gameCode > 2) throw Error("Wrong game type");
    return kGameAliases[gameCode];
}

int gameCodeOf(const std::string& alias) {
    // The inverse of gameAliasOf(): an alias's position in kGameAliases is its code.
    for (int code = 0; code < 3; ++code)
        if (alias == kGameAliases[code]) return code;
    throw Error("Wrong game type string");
}

std::string serialiseUninstallRecord(const UninstallRecord& record) {
    const UninstallHeader& h = record.header;
    // The header's format value is written as it stands; the format-2 attributes installation and
    // registry-key are always written.
    std::string xml = "<uninstaller" + attribute("format", std::to_string(h.format)) +
                      attribute("path", utf8(h.installPath)) + attribute("game", gameAliasOf(h.gameCode)) +
                      attribute("caption", utf8(h.caption)) + attribute("model", h.model) + attribute("id", h.modId) +
                      attribute("installation", h.installationId) + attribute("registry-key", utf8(h.registryKey)) +
                      "/>\n";
    xml += "<files" + attribute("count", std::to_string(record.files.size())) + ">\n";
    // A folder entry is written with mode folder even if replaced is set; otherwise replaced gives
    // replace, and anything else gives delete.
    for (const UninstallFile& file : record.files)
        xml += "  <file" + attribute("path", utf8(file.path)) +
               attribute("mode", file.folder ? "folder" : file.replaced ? "replace" : "delete") +
               attribute("digest", file.digest) + "/>\n";
    xml += "</files>\n<strings" + attribute("count", std::to_string(record.lines.size())) + ">\n";
    // Every line byte goes out as hex, so quotes, control characters and non-UTF-8 bytes survive,
    // where escapeXml would turn control characters into spaces.
    for (const UninstallLine& line : record.lines)
        xml += "  <string" + attribute("path", utf8(line.path)) + attribute("encoding", "hex") +
               attribute("current", hex(line.current)) + attribute("old", hex(line.old)) +
               attribute("written", hex(line.written)) + attribute("added", line.added ? "true" : "false") + "/>\n";
    xml += "</strings>\n";
    return xml;
}

UninstallRecord parseUninstallRecord(std::vector<char> text) {
    // The deciphered text ends at its first zero byte (block padding).
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    // rapidxml needs a zero-terminated, writable buffer.
    text.push_back('\0');
    // The record is two levels deep; anything far deeper is not one.
    if (elementDepth(text) > 8) throw Error("Damaged uninstall package: the record is nested too deeply");
    rapidxml::xml_document<char> document;
    try {
        // Parsing works in place, and nodes point into text, which this by-value parameter owns
        // until the function returns.
        document.parse<0>(text.data());
    } catch (const rapidxml::parse_error& error) {
        throw Error(std::string("Damaged uninstall package: ") + error.what());
    }
    UninstallRecord record;
    const Node* top = section(document.first_node(), "uninstaller");
    UninstallHeader& h = record.header;
    // A missing format attribute means format 1.
    const std::string format = optionalAttribute(top, "format").value_or("1");
    if (format != "1" && format != "2") throw Error("The uninstall package was written by a newer installer");
    h.format = format == "2" ? 2 : 1;
    const auto installPath = platform::utf8ToWide(requiredAttribute(top, "path"));
    if (!installPath) throw Error("Damaged uninstall package: the install path is not UTF-8");
    h.installPath = *installPath;
    h.gameCode = gameCodeOf(requiredAttribute(top, "game"));
    h.caption = platform::utf8ToWideLossy(optionalAttribute(top, "caption").value_or(""));
    h.model = optionalAttribute(top, "model").value_or("");
    h.modId = requiredAttribute(top, "id");
    if (h.format >= 2) {
        h.installationId = requiredAttribute(top, "installation");
        h.registryKey = platform::utf8ToWideLossy(requiredAttribute(top, "registry-key"));
    }

    const Node* files = section(top->next_sibling(), "files");
    for (const Node* node = files->first_node(); node; node = node->next_sibling()) {
        if (std::strcmp(node->name(), "file") != 0) throw Error("Damaged uninstall package: unknown element in files");
        UninstallFile file;
        // Format-1 paths are converted lossily and are not checked for being relative.
        file.path = h.format >= 2 ? relativePath(requiredAttribute(node, "path"))
                                  : platform::utf8ToWideLossy(requiredAttribute(node, "path"));
        const std::string mode = requiredAttribute(node, "mode");
        // The folder mode is accepted only in format 2.
        if (mode != "replace" && mode != "delete" && (mode != "folder" || h.format < 2))
            throw Error("Damaged uninstall package: unknown mode " + mode);
        file.replaced = mode == "replace";
        file.folder = mode == "folder";
        if (h.format >= 2) file.digest = requiredAttribute(node, "digest");
        record.files.push_back(std::move(file));
    }
    const Node* strings = section(files->next_sibling(), "strings");
    for (const Node* node = strings->first_node(); node; node = node->next_sibling()) {
        if (std::strcmp(node->name(), "string") != 0)
            throw Error("Damaged uninstall package: unknown element in strings");
        UninstallLine line;
        line.path = h.format >= 2 ? relativePath(requiredAttribute(node, "path"))
                                  : platform::utf8ToWideLossy(requiredAttribute(node, "path"));
        if (h.format >= 2) {
            if (requiredAttribute(node, "encoding") != "hex")
                throw Error("Damaged uninstall package: unknown encoding of lines");
            line.current = recordedLine(node, "current");
            line.old = recordedLine(node, "old");
            line.written = recordedLine(node, "written");
            line.added = flag(node, "added");
        } else {
            // Format-1 lines are the attribute text as it stands, without hex.
            line.current = requiredAttribute(node, "current");
            line.old = requiredAttribute(node, "old");
        }
        record.lines.push_back(std::move(line));
    }
    // The counts are checked only for format 2.
    if (h.format >= 2 && (count(files) != record.files.size() || count(strings) != record.lines.size()))
        throw Error("Damaged uninstall package: the counts disagree with the lists");
    // Nothing may follow the strings element.
    if (strings->next_sibling()) throw Error("Damaged uninstall package: unexpected element after strings");
    return record;
}

}  // namespace install
