#pragma once
// A package configuration read with rapidxml: sections below the root, items
// in a section walked by name, values as the text of an item's child element.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rapidxml {
template <class Ch>
class xml_node;
template <class Ch>
class xml_document;
}  // namespace rapidxml

class Configuration {
public:
    virtual ~Configuration();
    Configuration(const Configuration&) = delete;
    Configuration& operator=(const Configuration&) = delete;

protected:
    Configuration();
    // Parses the deciphered configuration; Error "Open XML failure" when it
    // does not parse or holds no element.
    void Parse(std::vector<char> deciphered);

    // Selects the first section of that name; false when there is none.
    bool SelectSection(const char* name);
    bool HasSection() const { return section_ != nullptr; }
    std::optional<std::string> SectionAttribute(const char* name) const;
    // Selects the first item of that name in the section; false when none.
    bool SelectItem(const char* name);
    // Moves to the next item of the same name; false after the last.
    bool NextItem();
    std::optional<std::string> ItemText() const;
    // Text of the item's first child element of that name.
    std::optional<std::string> Value(const char* name) const;

private:
    std::vector<char> text_;  // rapidxml keeps pointers into it
    std::unique_ptr<rapidxml::xml_document<char>> document_;
    rapidxml::xml_node<char>* root_ = nullptr;
    rapidxml::xml_node<char>* section_ = nullptr;
    rapidxml::xml_node<char>* item_ = nullptr;
};
