/*
 * Holds one parsed XML configuration and a cursor that is moved in order: Parse, then
 * SelectSection, then SelectItem, then NextItem, ItemText or Value. Parse keeps the text buffer
 * alive, because rapidxml parses in place and its nodes point into that buffer. The root is the
 * first element if it is named "data", otherwise the document itself. Each getter throws an Error
 * when an earlier step is missing, and a failed Parse leaves no document.
 */
#include "install/configuration.h"

#include <rapidxml/rapidxml.hpp>

#include <cstring>
#include <memory>

#include "errors/error.h"
#include "install/xml_depth.h"

namespace {

// rapidxml parses nested elements recursively; a hostile document nested
// thousands of levels deep would exhaust the stack, so depth is bounded first.
constexpr int kMaxDepth = 256;

// Returns only the first data or CDATA child, so for mixed content like "a<b/>c" the result is
// "a". A null node or an element with no text gives nullopt.
std::optional<std::string> ownText(const rapidxml::xml_node<char>* node) {
    if (!node) return std::nullopt;
    for (auto* child = node->first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_data || child->type() == rapidxml::node_cdata)
            return std::string(child->value(), child->value_size());
    return std::nullopt;
}

}  // namespace

Configuration::Configuration() = default;

Configuration::~Configuration() = default;

void Configuration::Parse(std::vector<char> deciphered) {
    text_ = std::move(deciphered);
    // rapidxml's parse expects a zero-terminated buffer.
    text_.push_back('\0');
    // Clearing the old state first means a failed Parse leaves no document, so later Select calls
    // throw rather than read stale nodes.
    document_.reset();
    root_ = section_ = item_ = nullptr;
    if (elementDepth(text_) > kMaxDepth) throw Error("Open XML failure");
    auto document = std::make_unique<rapidxml::xml_document<char>>();
    try {
        document->parse<rapidxml::parse_default>(text_.data());
    } catch (...) {
        throw Error("Open XML failure");
    }
    rapidxml::xml_node<char>* first = document->first_node();
    while (first && first->type() != rapidxml::node_element) first = first->next_sibling();
    if (!first) throw Error("Open XML failure");
    // The new document replaces the old one only once it has parsed and holds an element.
    document_ = std::move(document);
    // An installer's document has its sections under "data"; others at the top.
    root_ = std::strcmp(first->name(), "data") == 0 ? first : document_.get();
}

bool Configuration::SelectSection(const char* name) {
    if (!document_) throw Error("Trying to get section from non-valid XML");
    section_ = root_->first_node(name);
    item_ = nullptr;
    return section_ != nullptr;
}

std::optional<std::string> Configuration::SectionAttribute(const char* name) const {
    if (!section_) return std::nullopt;
    const auto* attribute = section_->first_attribute(name);
    if (!attribute) return std::nullopt;
    return std::string(attribute->value(), attribute->value_size());
}

bool Configuration::SelectItem(const char* name) {
    if (!document_) throw Error("Trying to get item from non-valid XML");
    if (!section_) throw Error("Trying to get item from non-valid section");
    item_ = section_->first_node(name);
    return item_ != nullptr;
}

bool Configuration::NextItem() {
    if (!item_) return false;
    // Searching by name skips siblings with other names. For items a, b, a, SelectItem("a")
    // followed by NextItem lands on the second a.
    item_ = item_->next_sibling(item_->name(), item_->name_size());
    return item_ != nullptr;
}

std::optional<std::string> Configuration::ItemText() const { return ownText(item_); }

std::optional<std::string> Configuration::Value(const char* name) const {
    if (!document_) throw Error("Trying to get value from non-valid XML");
    if (!section_) throw Error("trying to get value from non-valid section");
    if (!item_) throw Error("trying to get value from non-valid item");
    return ownText(item_->first_node(name));
}
