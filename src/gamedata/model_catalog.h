#pragma once
// The game's replaceable models (weapons and vehicles): each model's original
// definition line and kind, its picture and group for the page, and display
// names for models and groups in the six interface languages. Fixed tables,
// built on first use and never changed.
#include <string>
#include <unordered_map>
#include <vector>

namespace gamedata {

// The one game the catalogs describe.
inline constexpr int kGameSanAndreas = 0;

// The game's definition line of the model named `key` (exact, case-sensitive
// match), e.g. "445, \tadmiral, \tadmiral, \tcar, \t\tADMIRAL, \tADMIRAL"; empty
// for an unknown key. Error "No such game" for any game but kGameSanAndreas.
std::string defaultLine(int gameType, const std::wstring& key);

// The model's kind ("WEAPON", "PASSANGER", "TRUCK", ...); empty for an unknown
// key and for the few models without one.
std::string modelKind(const std::wstring& key);

// One model the page may offer: "category" ("cars" or "weapons"), "name" (the
// key), "imageID" (picture resource) and "tag" (group; empty for weapons).
using CatalogEntry = std::unordered_map<std::wstring, std::wstring>;
// Every model, in catalog order.
const std::vector<CatalogEntry>& modelEntries();

// Language code -> text.
using NamesByLanguage = std::unordered_map<std::wstring, std::wstring>;
// Model key -> display names (the game's English name in every language).
const std::unordered_map<std::wstring, NamesByLanguage>& modelDisplayNames();
// Tag -> group names.
const std::unordered_map<std::wstring, NamesByLanguage>& groupNames();
// The interface languages the names above are given in.
const std::vector<std::wstring>& catalogLanguages();

}  // namespace gamedata
