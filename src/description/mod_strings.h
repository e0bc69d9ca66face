#pragma once
// The mod's texts in one language, as the page sees them.
#include <string>
#include <unordered_map>
#include <vector>

struct Author {
    std::wstring name;
    std::wstring email;
    std::wstring www;
    std::wstring role;
};

struct ModStrings {
    std::wstring id;
    std::wstring domain;
    std::wstring user;
    std::wstring alias;
    std::wstring name;
    std::wstring text;
    std::wstring published;
    std::vector<Author> authors;
    // "alias", "header" and "anchor" of the game and of the mod's category.
    std::unordered_map<std::wstring, std::wstring> game;
    std::unordered_map<std::wstring, std::wstring> category;
};
