/*
 * Decodes the build-time row table into one text map per language, once, and hands out copies with
 * the {site}, {host} and {year} placeholders filled in. decodedTable groups the rows into
 * LanguageTexts entries in table order. templateStringLanguages, templateStringTable and
 * templateStrings all read that cached vector. The last two run withPlaceholdersFilled on a copy
 * of each map, so the cache keeps its placeholders for the next call.
 */
#include "templates/template_strings.h"

#include <utility>

#include "errors/help_link.h"
#include "storage/string_utilities.h"
#include "templates/template_string_rows.h"

namespace {

// One language's decoded texts. A vector of these keeps the table's language order, which a map
// keyed by language would lose.
struct LanguageTexts {
    std::wstring language;
    TemplateStrings texts;
};

// The rows decoded once; the table is fixed for the life of the process.
const std::vector<LanguageTexts>& decodedTable() {
    static const std::vector<LanguageTexts> table = [] {
        std::vector<LanguageTexts> languages;
        for (std::size_t i = 0; i < kTemplateStringRowCount; ++i) {
            const TemplateStringRow& row = kTemplateStringRows[i];
            std::wstring language = StringUtilities::FromStringToWstring(row.language);
            // A new entry starts only when the language differs from the previous row's, so this
            // relies on each language's rows being contiguous. For a duplicate key within a
            // language, emplace keeps the first text and does not overwrite it.
            if (languages.empty() || languages.back().language != language)
                languages.push_back({std::move(language), {}});
            languages.back().texts.emplace(StringUtilities::FromStringToWstring(row.key),
                                           StringUtilities::FromStringToWstring(row.text));
        }
        return languages;
    }();
    return table;
}

void replaceAll(std::wstring& text, std::wstring_view placeholder, std::wstring_view value) {
    // The search resumes after the inserted value, so a value that contains the placeholder is not
    // scanned again and the loop always ends.
    for (std::size_t at = text.find(placeholder); at != std::wstring::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

// Links go to the same host as the error help links, over plain http like them.
TemplateStrings withPlaceholdersFilled(TemplateStrings texts, std::wstring_view currentYear) {
    const std::wstring site = std::wstring(L"http://") + kPublisherHost;
    for (auto& [key, text] : texts) {
        // Texts without any brace skip all three scans.
        if (text.find(L'{') == std::wstring::npos) continue;
        replaceAll(text, L"{site}", site);
        replaceAll(text, L"{host}", kPublisherHost);
        replaceAll(text, L"{year}", currentYear);
    }
    return texts;
}

}  // namespace

std::vector<std::wstring> templateStringLanguages() {
    std::vector<std::wstring> codes;
    for (const LanguageTexts& entry : decodedTable()) codes.push_back(entry.language);
    return codes;
}

TemplateStringTable templateStringTable(std::wstring_view currentYear) {
    TemplateStringTable table;
    for (const LanguageTexts& entry : decodedTable())
        table.emplace(entry.language, withPlaceholdersFilled(entry.texts, currentYear));
    return table;
}

TemplateStrings templateStrings(std::wstring_view language, std::wstring_view currentYear) {
    for (const LanguageTexts& entry : decodedTable())
        if (entry.language == language) return withPlaceholdersFilled(entry.texts, currentYear);
    return {};
}
