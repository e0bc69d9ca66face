#pragma once
// The page's fixed texts in every interface language: labels, titles, help and
// result texts, and the messages shown for error codes.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One language's texts by key ("labelInstallButton" -> "Install"). Error codes
// ("GAME_RUNNING") are keys as well, so the view can show a translated message.
// Texts may hold HTML markup; the page inserts them as HTML.
using TemplateStrings = std::unordered_map<std::wstring, std::wstring>;

// Language code -> that language's texts.
using TemplateStringTable = std::unordered_map<std::wstring, TemplateStrings>;

// The language codes of the table in the order it is built: ru, en, fr, de, es, pt.
std::vector<std::wstring> templateStringLanguages();

// The whole table. `currentYear` (decimal text) goes into the copyright line.
TemplateStringTable templateStringTable(std::wstring_view currentYear);

// One language's texts; an empty map for a language the table does not have
// (there is no fall-back to another language).
TemplateStrings templateStrings(std::wstring_view language, std::wstring_view currentYear);
