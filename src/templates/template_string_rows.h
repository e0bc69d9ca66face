#pragma once
// The compiled template-string table: one row per language and key, texts as
// UTF-8. Generated at build time from template_strings/*.json; rows of one
// language are contiguous and the languages come in table order.
#include <cstddef>

struct TemplateStringRow {
    const char* language;
    const char* key;
    const char* text;
};

extern const TemplateStringRow kTemplateStringRows[];
extern const std::size_t kTemplateStringRowCount;
