/*
 * Answers catalog questions from the fixed catalog_table rows. Lookups scan kModels for an exact
 * key. Each collection is built on its first call into a function-local static, so the returned
 * references stay valid for the rest of the program. Model display names repeat a row's English
 * name for every language. Group names take kTags' names by the same index as kTagLanguages.
 */
#include "gamedata/model_catalog.h"

#include "errors/error.h"
#include "gamedata/catalog_table.h"

namespace gamedata {

using catalog_table::kLanguageCount;
using catalog_table::kModelCount;
using catalog_table::kModels;
using catalog_table::kTagCount;
using catalog_table::kTags;
using catalog_table::kTagLanguages;

namespace {

// The first row whose key matches wins; null when none, which the callers below turn into an empty
// string.
const catalog_table::ModelRow* findModel(const std::wstring& key) {
    for (size_t i = 0; i < kModelCount; ++i)
        if (key == kModels[i].key) return &kModels[i];
    return nullptr;
}

}  // namespace

std::string defaultLine(int gameType, const std::wstring& key) {
    // The game is checked first, so any other game throws even for a known key.
    if (gameType != kGameSanAndreas) throw Error("No such game");
    const auto* row = findModel(key);
    return row ? row->defaultLine : "";
}

std::string modelKind(const std::wstring& key) {
    const auto* row = findModel(key);
    return row ? row->kind : "";
}

const std::vector<CatalogEntry>& modelEntries() {
    static const std::vector<CatalogEntry> entries = [] {
        std::vector<CatalogEntry> list;
        list.reserve(kModelCount);
        for (size_t i = 0; i < kModelCount; ++i)
            list.push_back({{L"category", kModels[i].category},
                            {L"name", kModels[i].key},
                            {L"imageID", kModels[i].image},
                            {L"tag", kModels[i].tag}});
        return list;
    }();
    return entries;
}

const std::unordered_map<std::wstring, NamesByLanguage>& modelDisplayNames() {
    static const auto names = [] {
        std::unordered_map<std::wstring, NamesByLanguage> map;
        // A key listed twice in kModels keeps the later row's name.
        for (size_t i = 0; i < kModelCount; ++i)
            for (const wchar_t* language : kTagLanguages) map[kModels[i].key][language] = kModels[i].englishName;
        return map;
    }();
    return names;
}

const std::unordered_map<std::wstring, NamesByLanguage>& groupNames() {
    static const auto names = [] {
        std::unordered_map<std::wstring, NamesByLanguage> map;
        for (size_t i = 0; i < kTagCount; ++i)
            for (size_t l = 0; l < kLanguageCount; ++l) map[kTags[i].tag][kTagLanguages[l]] = kTags[i].names[l];
        return map;
    }();
    return names;
}

const std::vector<std::wstring>& catalogLanguages() {
    static const std::vector<std::wstring> languages(std::begin(kTagLanguages), std::end(kTagLanguages));
    return languages;
}

}  // namespace gamedata
