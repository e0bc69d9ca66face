#pragma once
// The rows of the model catalog, generated at build time from data/*.tsv by
// generate_catalog.py. Use model_catalog.h; this header is its raw material.
#include <cstddef>

namespace gamedata::catalog_table {

struct ModelRow {
    const wchar_t* key;          // the model's name in mod descriptions, e.g. L"baseball bat"
    const char* defaultLine;     // the game's definition line, columns separated by commas
    const char* kind;            // "WEAPON", "PASSANGER", ...; empty for a few models
    const wchar_t* category;     // L"weapons" or L"cars": the mods that may replace the model
    const wchar_t* image;        // picture resource, e.g. L"admiral.png"
    const wchar_t* tag;          // the model's group on the page; empty for weapons
    const wchar_t* englishName;  // the game's own English name
};

// Languages of TagRow::names, in this order.
inline constexpr const wchar_t* kTagLanguages[] = {L"ru", L"en", L"pt", L"fr", L"de", L"es"};
inline constexpr size_t kLanguageCount = sizeof(kTagLanguages) / sizeof(kTagLanguages[0]);

struct TagRow {
    const wchar_t* tag;
    const wchar_t* names[kLanguageCount];
};

extern const ModelRow kModels[];
extern const size_t kModelCount;
extern const TagRow kTags[];
extern const size_t kTagCount;

}  // namespace gamedata::catalog_table
