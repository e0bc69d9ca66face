/*
 * Parses the description bytes once in the constructor into an owned tinyxml2 document, after
 * skipping an optional preamble, stopping at the first NUL and refusing text that is not UTF-8.
 * Afterwards every getter reads through Text, Attribute or Entries, which crawl from the <data>
 * root element with XMLCrawler. Anything missing answers an empty string, map value or list.
 */
#include "description/xml_data.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>

#include "errors/application_exception.h"
#include "platform/text_encoding.h"

namespace {

// Descriptions written by some packers start with a 100-byte preamble,
// recognised by '!' as their second byte.
constexpr size_t kPreambleSize = 100;

// Every rejected input throws this one exception, so callers see a single code.
ApplicationException parsingError() {
    return ApplicationException(L"XmlDataException", L"XML_PARSING_ERROR", L"Cannot parse xml data", L"");
}

// Language codes become element names through this lossy conversion.
std::string utf8(const std::wstring& wide) { return platform::wideToUtf8Lossy(wide); }

// The document was checked to be UTF-8 when it was parsed.
std::wstring wide(const char* text) { return text ? platform::utf8ToWideLossy(text) : std::wstring(); }

}  // namespace

// Entities are processed and whitespace is kept as written.
XMLData::XMLData(std::vector<char> bytes) : document_(std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE)) {
    const std::vector<char> input = std::move(bytes);  // released whatever happens
    size_t begin = 0;
    // With '!' as the second byte, an input of 2 to 99 bytes is refused, and a longer one is read
    // from byte 100 on.
    if (input.size() >= 2 && input[1] == '!') {
        if (input.size() < kPreambleSize) throw parsingError();
        begin = kPreambleSize;
    }
    const auto zero = std::find(input.begin() + static_cast<long>(begin), input.end(), '\0');
    // For example, 150 bytes with a preamble and a NUL at offset 140 give a length of 40.
    const size_t length = static_cast<size_t>(zero - input.begin()) - begin;
    const char* text = input.data() + begin;
    // XML text must be well-formed UTF-8; tinyxml2 does not check it.
    if (length == 0 || !platform::utf8ToWide(std::string_view(text, length))) throw parsingError();
    // Parse gets an explicit length, so nothing after the NUL is read.
    if (document_->Parse(text, length) != tinyxml2::XML_SUCCESS) throw parsingError();
}

XMLData::~XMLData() = default;

// When there is no <data> element this is null, every crawl then fails, and the getters answer
// empty.
const tinyxml2::XMLElement* XMLData::Data() const { return document_->FirstChildElement("data"); }

std::wstring XMLData::Text(const std::vector<std::string>& path, const tinyxml2::XMLElement* from) const {
    const tinyxml2::XMLElement* element = crawler_.Find(path, from ? from : Data());
    // Only a text node that comes first counts: <name><b>x</b></name> and <name/> both give an
    // empty string.
    if (!element || !element->FirstChild() || !element->FirstChild()->ToText()) return {};
    return wide(element->FirstChild()->Value());
}

std::wstring XMLData::Attribute(const std::vector<std::string>& path, const char* name) const {
    const tinyxml2::XMLElement* element = crawler_.Find(path, Data());
    // A missing attribute becomes an empty string through wide's null check.
    return element ? wide(element->Attribute(name)) : std::wstring();
}

std::wstring XMLData::GetModId() { return Attribute({"mod"}, "id"); }
// For example, language "en" reads data/mod/texts/texts/en.
std::wstring XMLData::GetModText(const std::wstring& language) { return Text({"mod", "texts", "texts", utf8(language)}); }
std::wstring XMLData::GetModDescription(const std::wstring& language) { return GetModText(language); }
std::wstring XMLData::GetDomain(const std::wstring& language) { return Text({"domain", utf8(language)}); }
std::wstring XMLData::GetModAlias() { return Text({"mod", "alias"}); }
std::wstring XMLData::GetUserName() { return Text({"user", "name"}); }
std::wstring XMLData::GetModName(const std::wstring& language) { return Text({"mod", "texts", "names", utf8(language)}); }
std::wstring XMLData::GetPublished() { return Text({"mod", "published"}); }
std::wstring XMLData::GetGameAlias() { return Text({"game", "alias"}); }
std::wstring XMLData::GetCategoryAlias() { return Text({"category", "alias"}); }
std::wstring XMLData::GetReplaceParameter() { return Text({"parameters", "replace"}); }

std::unordered_map<std::wstring, std::wstring> XMLData::SectionTexts(const std::string& section,
                                                                     const std::wstring& language) const {
    const std::string lang = utf8(language);
    // All three keys are always present, possibly empty. The alias does not depend on language;
    // header and anchor do.
    return {{L"alias", Text({section, "alias"})},
            {L"header", Text({section, "texts", "headers", lang})},
            {L"anchor", Text({section, "texts", "anchors", lang})}};
}

std::unordered_map<std::wstring, std::wstring> XMLData::GetGameTexts(const std::wstring& language) {
    return SectionTexts("game", language);
}

std::unordered_map<std::wstring, std::wstring> XMLData::GetCategoryTexts(const std::wstring& language) {
    return SectionTexts("category", language);
}

// The element entries of a list container. Comments and stray text between
// entries are skipped: they are not authors or screenshots, and an empty
// entry would show as a blank author or a screenshot that cannot load.
std::vector<const tinyxml2::XMLElement*> XMLData::Entries(const std::vector<std::string>& container) const {
    std::vector<const tinyxml2::XMLElement*> entries;
    const tinyxml2::XMLElement* list = crawler_.Find(container, Data());
    if (!list) return entries;
    // Child elements of any name count as entries.
    for (const auto* entry = list->FirstChildElement(); entry; entry = entry->NextSiblingElement())
        entries.push_back(entry);
    return entries;
}

std::vector<Author> XMLData::GetAuthors(const std::wstring& language) {
    std::vector<Author> authors;
    for (const auto* entry : Entries({"parameters", "authors"}))
        authors.push_back({Text({"name"}, entry), Text({"email"}, entry), Text({"www"}, entry),
                           Text({"role", utf8(language)}, entry)});
    return authors;
}

std::vector<std::wstring> XMLData::GetScreenshots() {
    std::vector<std::wstring> sources;
    for (const auto* entry : Entries({"screenshots"})) sources.push_back(Text({"source"}, entry));
    return sources;
}

// Filled from the individual getters, so each field matches what that getter answers alone.
ModStrings XMLData::GetModStrings(const std::wstring& language) {
    ModStrings strings;
    strings.id = GetModId();
    strings.domain = GetDomain(language);
    strings.alias = GetModAlias();
    strings.user = GetUserName();
    strings.name = GetModName(language);
    strings.text = GetModText(language);
    strings.game = GetGameTexts(language);
    strings.category = GetCategoryTexts(language);
    strings.authors = GetAuthors(language);
    return strings;
}

// Looks at the document's top level rather than under <data>.
bool XMLData::IsUninstaller() { return document_->FirstChildElement("uninstaller") != nullptr; }
