/*
 * Declares the tinyxml2-backed IXMLData. The constructor does all the parsing and failing; after
 * that the getters only read the held document and answer empty for anything missing. The document
 * type is only forward-declared here, which is why the destructor is declared here and defaulted
 * in the source file, where the type is complete.
 */
#pragma once
// The mod description read with tinyxml2 from the deciphered "CFG" chunk.
#include <memory>
#include <vector>

#include "description/i_xml_data.h"
#include "description/xml_crawler.h"

namespace tinyxml2 {
class XMLDocument;
}

class XMLData : public IXMLData {
public:
    // Parses at once; a document that does not parse throws
    // XmlDataException / XML_PARSING_ERROR.
    explicit XMLData(std::vector<char> bytes);
    ~XMLData() override;

    std::wstring GetModId() override;
    std::wstring GetModText(const std::wstring& language) override;
    ModStrings GetModStrings(const std::wstring& language) override;
    std::wstring GetDomain(const std::wstring& language) override;
    std::wstring GetModAlias() override;
    std::wstring GetUserName() override;
    std::wstring GetModName(const std::wstring& language) override;
    std::wstring GetModDescription(const std::wstring& language) override;
    std::wstring GetPublished() override;
    std::wstring GetGameAlias() override;
    std::unordered_map<std::wstring, std::wstring> GetGameTexts(const std::wstring& language) override;
    std::unordered_map<std::wstring, std::wstring> GetCategoryTexts(const std::wstring& language) override;
    std::wstring GetCategoryAlias() override;
    std::vector<Author> GetAuthors(const std::wstring& language) override;
    std::vector<std::wstring> GetScreenshots() override;
    std::wstring GetReplaceParameter() override;
    bool IsUninstaller() override;

private:
    const tinyxml2::XMLElement* Data() const;
    // A null from crawls from the <data> root; authors and screenshots pass their own entry
    // instead.
    std::wstring Text(const std::vector<std::string>& path, const tinyxml2::XMLElement* from = nullptr) const;
    std::wstring Attribute(const std::vector<std::string>& path, const char* name) const;
    std::unordered_map<std::wstring, std::wstring> SectionTexts(const std::string& section,
                                                                const std::wstring& language) const;
    // Returns the child elements of the container, or none when the container is missing.
    std::vector<const tinyxml2::XMLElement*> Entries(const std::vector<std::string>& container) const;

    // Owned, and parsed once in the constructor.
    std::unique_ptr<tinyxml2::XMLDocument> document_;
    // Holds no state, so sharing it across getters is harmless.
    XMLCrawler crawler_;
};
