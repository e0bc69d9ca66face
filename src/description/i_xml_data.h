/*
 * Pure interface through which the program reads the mod description, so callers can work with any
 * implementation. Getters without an argument answer values that do not depend on language.
 * Getters that take a language code answer that language's text. GetModStrings gathers the page's
 * texts for one language into a single record.
 */
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "description/mod_strings.h"

// The mod description. Getters never fail for missing content: they answer
// an empty string, map value or list.
class IXMLData {
public:
    virtual ~IXMLData() = default;
    virtual std::wstring GetModId() = 0;
    virtual std::wstring GetModText(const std::wstring& language) = 0;
    virtual ModStrings GetModStrings(const std::wstring& language) = 0;
    virtual std::wstring GetDomain(const std::wstring& language) = 0;
    virtual std::wstring GetModAlias() = 0;
    virtual std::wstring GetUserName() = 0;
    virtual std::wstring GetModName(const std::wstring& language) = 0;
    virtual std::wstring GetModDescription(const std::wstring& language) = 0;  // the same as GetModText
    virtual std::wstring GetPublished() = 0;
    virtual std::wstring GetGameAlias() = 0;
    virtual std::unordered_map<std::wstring, std::wstring> GetGameTexts(const std::wstring& language) = 0;
    virtual std::unordered_map<std::wstring, std::wstring> GetCategoryTexts(const std::wstring& language) = 0;
    virtual std::wstring GetCategoryAlias() = 0;
    virtual std::vector<Author> GetAuthors(const std::wstring& language) = 0;
    virtual std::vector<std::wstring> GetScreenshots() = 0;
    virtual std::wstring GetReplaceParameter() = 0;
    virtual bool IsUninstaller() = 0;
};
