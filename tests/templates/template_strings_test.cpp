/*
 * Checks the per-language template string tables: which languages there are and in what order, and
 * that each has exactly the page keys and error codes. It also checks the English texts word for
 * word, and that no text is empty, padded or left untranslated. Markup must parse and reduce to
 * the same tag skeleton as the English text, built by parseMarkup and skeleton with link addresses
 * made independent of the language. Help links, filled-in placeholders, the download line's marks
 * and each language's punctuation rules are checked last.
 */
#include "templates/template_strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <set>
#include <utility>
#include <vector>

#include "errors/help_link.h"

namespace {

// Each help link in the table must start with this address followed by the text's own language,
// and neutralHref relies on that.
const std::wstring kSite = std::wstring(L"http://") + kPublisherHost;
const std::wstring kYear = L"2031";

// Every key the page reads.
const std::vector<std::wstring> kPageKeys = {
    L"labelInstallButton", L"labelLanguageSelection", L"titleLanguageSelection", L"labelManualMode",
    L"titleManualMode", L"textManualMode", L"labelRebuildArchives", L"titleRebuildArchives",
    L"textRebuildArchives", L"labelInstallPath", L"labelInstallPathButton", L"labelModDescription",
    L"titleModDescription", L"linkModDescription", L"labelModModel", L"titleModModel",
    L"labelModModelFilterAll", L"labelModModelFilterOriginal", L"labelModModelFilterAnalog",
    L"labelModModelFilterTag", L"titleModAuthors", L"labelModAuthors", L"labelModPublisher",
    L"linkDownloadMore", L"titleException", L"labelExceptionType", L"labelExceptionName",
    L"labelExceptionText", L"labelExceptionLink", L"titleProgress", L"titleProgressManualMode",
    L"titleResult", L"titleResultManualMode", L"textResult", L"textResultManualMode", L"buttonResult",
    L"titleAbout", L"textAbout", L"copyright", L"titleModerationWarning", L"textModerationWarning"};

// Error codes a player can meet, each with a message in every language.
const std::vector<std::wstring> kErrorCodes = {
    L"FOLDER_INVALID", L"GAME_RUNNING", L"UNINSTALL_GAME_RUNNING", L"SETTINGS_INVALID", L"INSTALLATION_RUNNING",
    L"APPLICATION_DUPLICATE", L"INSTALLER_ERROR", L"UNINSTALLER_ERROR", L"GSRC_INVALID",
    L"GSRC_NOT_FOUND", L"XML_GAME_INVALID", L"XML_PARSING_ERROR", L"INSTALL_ERROR",
    L"CHANGE_LANG_ERROR", L"SELECT_INSTALLATION_FOLDER_ERROR", L"SYSTEM_UTILITIES_FIND_PROCESS",
    L"REGISTRY_OPEN_KEY", L"REGISTRY_CREATE_KEY", L"REGISTRY_CLOSE_KEY", L"REGISTRY_DELETE_KEY",
    L"REGISTRY_GET_REG_SZ_VALUE", L"REGISTRY_SET_REG_SZ_VALUE", L"REGISTRY_DELETE_PARAMETER"};

// Texts under these keys must carry no markup at all, as checked in
// MarkupIsBalancedAndMirrorsTheEnglishText.
bool isErrorCode(const std::wstring& key) {
    return std::find(kErrorCodes.begin(), kErrorCodes.end(), key) != kErrorCodes.end();
}

// One recognized tag, in order of appearance. A closing tag keeps its slash in name, and href is
// empty for every tag but an opening link.
struct Tag {
    std::wstring name;  // "p", "/p", "br", "a", "/a"
    std::wstring href;  // for "a"
};

// When fault is set, tags and plainText hold only what was read before the fault.
struct Markup {
    std::vector<Tag> tags;
    std::wstring plainText;  // the text with every tag removed
    std::wstring fault;      // empty when the markup is well formed
};

// The markup the texts may use: paragraphs, line breaks and links with one
// double-quoted href, balanced and not nested inside themselves.
Markup parseMarkup(const std::wstring& text) {
    Markup markup;
    // Stack of the elements now open, used to match each closing tag to the innermost one and to
    // refuse an element opened inside itself.
    std::vector<std::wstring> open;
    std::size_t i = 0;
    while (i < text.size()) {
        const wchar_t c = text[i];
        if (c == L'>') {
            markup.fault = L"stray '>'";
            return markup;
        }
        // An ampersand must begin an entity: a nonempty run of letters, digits or # up to the next
        // semicolon, such as &nbsp; or &#160;. The entity's characters still go into plainText one
        // by one, because c is not '<'.
        if (c == L'&') {
            const std::size_t end = text.find(L';', i);
            const std::wstring entity = end == std::wstring::npos ? L"" : text.substr(i + 1, end - i - 1);
            if (entity.empty() ||
                !std::all_of(entity.begin(), entity.end(), [](wchar_t e) { return std::iswalnum(e) || e == L'#'; })) {
                markup.fault = L"bare '&'";
                return markup;
            }
        }
        if (c != L'<') {
            markup.plainText += c;
            ++i;
            continue;
        }
        // A '<' with no later '>' is a fault. Otherwise the whole text from '<' to '>' is matched
        // exactly, so an added attribute or space makes the tag unexpected.
        const std::size_t end = text.find(L'>', i);
        if (end == std::wstring::npos) {
            markup.fault = L"unclosed tag";
            return markup;
        }
        const std::wstring tag = text.substr(i, end - i + 1);
        i = end + 1;
        const std::wstring hrefStart = L"<a href=\"";
        if (tag == L"<p>" || tag == L"</p>" || tag == L"</a>") {
            // "</p>" gives name "p" from characters 2 to size - 2, and "<p>" gives "p" from 1 to
            // size - 2. "</a>" gives "a", which can only close a link opened by the href branch
            // below.
            const bool closing = tag[1] == L'/';
            const std::wstring name = closing ? tag.substr(2, tag.size() - 3) : tag.substr(1, tag.size() - 2);
            if (closing) {
                if (open.empty() || open.back() != name) {
                    markup.fault = L"unbalanced " + tag;
                    return markup;
                }
                open.pop_back();
                markup.tags.push_back({L"/" + name, L""});
            } else {
                // A paragraph open anywhere on the stack refuses a new one, not only the
                // innermost.
                if (std::find(open.begin(), open.end(), name) != open.end()) {
                    markup.fault = L"nested " + tag;
                    return markup;
                }
                open.push_back(name);
                markup.tags.push_back({name, L""});
            }
        } else if (tag == L"<br />") {
            markup.tags.push_back({L"br", L""});
        } else if (tag.rfind(hrefStart, 0) == 0 && tag.size() > hrefStart.size() + 2 &&
                   tag.compare(tag.size() - 2, 2, L"\">") == 0) {
            const std::wstring href = tag.substr(hrefStart.size(), tag.size() - hrefStart.size() - 2);
            // A quote inside the address would begin a second attribute; a link inside an open
            // link is refused.
            if (href.find(L'"') != std::wstring::npos || std::find(open.begin(), open.end(), L"a") != open.end()) {
                markup.fault = L"bad link " + tag;
                return markup;
            }
            open.push_back(L"a");
            markup.tags.push_back({L"a", href});
        } else {
            markup.fault = L"unexpected tag " + tag;
            return markup;
        }
    }
    // Only the innermost element left open is named.
    if (!open.empty()) markup.fault = L"unclosed <" + open.back() + L">";
    return markup;
}

// A link's address with the language segment made neutral, to compare the
// structure of one text across languages.
std::wstring neutralHref(const std::wstring& href, const std::wstring& language) {
    // Replaces the site-and-language prefix with SITE/LANG/, so the French and English addresses
    // of options#manual both become SITE/LANG/options#manual. Any other address is kept whole in a
    // marker that names the expected prefix, and that prefix differs by language, so such a link
    // cannot match the English skeleton.
    const std::wstring segment = kSite + L"/" + language + L"/";
    if (href.rfind(segment, 0) != 0) return L"<" + href + L" outside " + segment + L">";
    return L"SITE/LANG/" + href.substr(segment.size());
}

std::wstring skeleton(const Markup& markup, const std::wstring& language) {
    // Joins the tags as <name> or <name address>, for instance <p><a
    // SITE/LANG/options#manual></a></p>; the words between tags play no part.
    std::wstring result;
    for (const Tag& tag : markup.tags)
        result += L"<" + tag.name + (tag.href.empty() ? L"" : L" " + neutralHref(tag.href, language)) + L">";
    return result;
}

class TemplateStringsTest : public testing::Test {
protected:
    // Every test reads this table, built with kYear so that the year in the texts has a known
    // value.
    const TemplateStringTable table = templateStringTable(kYear);
};

TEST_F(TemplateStringsTest, LanguagesComeInTableOrder) {
    EXPECT_EQ(templateStringLanguages(), (std::vector<std::wstring>{L"ru", L"en", L"fr", L"de", L"es", L"pt"}));
    // The table holds these six languages and no others.
    EXPECT_EQ(table.size(), 6u);
}

TEST_F(TemplateStringsTest, EveryLanguageHasEveryPageKeyAndErrorCodeAndNothingElse) {
    std::set<std::wstring> expected(kPageKeys.begin(), kPageKeys.end());
    expected.insert(kErrorCodes.begin(), kErrorCodes.end());
    // Guards the key list itself: a name dropped from kPageKeys fails here instead of quietly
    // shrinking what every language is checked against.
    ASSERT_EQ(kPageKeys.size(), 41u);
    for (const std::wstring& language : templateStringLanguages()) {
        std::set<std::wstring> keys;
        // Only the keys are compared, as a set.
        for (const auto& [key, text] : table.at(language)) keys.insert(key);
        EXPECT_EQ(keys, expected) << language;
    }
}

TEST_F(TemplateStringsTest, EnglishTextsAreTheProgramsOwn) {
    const std::pair<std::wstring, std::wstring> expected[] = {
        {L"labelInstallButton", L"Install"},
        {L"labelLanguageSelection", L"Language selection"},
        {L"titleLanguageSelection", L"Language selection"},
        {L"labelManualMode", L"Manual installation"},
        {L"titleManualMode", L"Manual installation"},
        {L"textManualMode",
         L"<p>In manual installation mode the mod files will be extracted to the folder at the specified path.</p>"
         L"<p>Further operations on mod installation should be done manually.</p><br />"
         L"<p><a href=\"" + kSite + L"/en/options#manual\">Read more</a></p>"},
        {L"labelRebuildArchives", L"Rebuild archives"},
        {L"titleRebuildArchives", L"Rebuild archives"},
        {L"textRebuildArchives",
         L"<p>Activating the option in the automatic installation of the mod files into the game archives IMG is "
         L"accompanied by their reassembly.</p><p>Rebuilding optimizes the archive size after the installation of "
         L"a large number of modifications, which allows to reduce the memory usage in the game.</p><br />"
         L"<a href=\"" + kSite + L"/en/options#rebuild\">Read more</a>"},
        {L"labelInstallPath", L"Select the folder for installation"},
        {L"labelInstallPathButton", L"Select"},
        {L"labelModDescription", L"Mod description"},
        {L"titleModDescription", L"Mod description"},
        {L"linkModDescription", L"Read more"},
        {L"labelModModel", L"Model to replace"},
        {L"titleModModel", L"Replaceable model selection"},
        {L"labelModModelFilterAll", L"All"},
        {L"labelModModelFilterOriginal", L"Author's note"},
        {L"labelModModelFilterAnalog", L"Analogs"},
        {L"titleModAuthors", L"Modification authors"},
        {L"labelModAuthors", L"Authors:"},
        {L"labelModPublisher", L"Published:"},
        {L"linkDownloadMore", L"Download %more mods% for the game"},
        {L"titleException", L"An error has been occured"},
        {L"labelExceptionType", L"Error type"},
        {L"labelExceptionName", L"Error name"},
        {L"labelExceptionText", L"Information about the error"},
        {L"labelExceptionLink", L"Find possible solutions"},
        {L"titleProgress", L"Mod installation"},
        {L"titleProgressManualMode", L"Mod unpacking"},
        {L"titleResult", L"Mod installation "},
        {L"titleResultManualMode", L"Mod unpacking"},
        {L"textResult",
         L"The modification installation was successfully completed. All installation operations were performed "
         L"and you can launch the game right now. An uninstaller of this mod was created in the folder of the game."},
        {L"textResultManualMode",
         L"The modification unpacking was successfully completed. You can find comprehensive instructions on a "
         L"manual mod installation into the game in the folder selected by you."},
        {L"buttonResult", L"Close"},
        {L"titleAbout", L"About installer"},
        {L"titleModerationWarning", L"Attention!"},
        {L"textModerationWarning",
         L"This modification is not checked by site moderators. Usability and safety of the modification cannot "
         L"be guaranteed!"},
    };
    const TemplateStrings& english = table.at(L"en");
    for (const auto& [key, text] : expected) {
        ASSERT_TRUE(english.count(key)) << key;
        EXPECT_EQ(english.at(key), text) << key;
    }
}

TEST_F(TemplateStringsTest, NoTextIsEmptyOrPaddedExceptTheEnglishResultTitle) {
    for (const auto& [language, texts] : table)
        for (const auto& [key, text] : texts) {
            ASSERT_FALSE(text.empty()) << language << " " << key;
            // The English titleResult is the one text allowed to end in a space, as its expected
            // value in EnglishTextsAreTheProgramsOwn shows.
            if (language == L"en" && key == L"titleResult") continue;
            EXPECT_FALSE(std::iswspace(text.front()) || std::iswspace(text.back()))
                << language << " " << key << ": [" << text << "]";
        }
}

TEST_F(TemplateStringsTest, OtherLanguagesAreTranslated) {
    const TemplateStrings& english = table.at(L"en");
    for (const auto& [language, texts] : table) {
        if (language == L"en") continue;
        for (const auto& [key, text] : texts)
            EXPECT_NE(text, english.at(key)) << language << " " << key << " is the English text";
    }
}

TEST_F(TemplateStringsTest, MarkupIsBalancedAndMirrorsTheEnglishText) {
    const TemplateStrings& english = table.at(L"en");
    for (const auto& [language, texts] : table)
        for (const auto& [key, text] : texts) {
            const Markup markup = parseMarkup(text);
            // Stops at the first malformed text, because its skeleton would be built from only
            // part of the tags.
            ASSERT_EQ(markup.fault, L"") << language << " " << key << ": " << text;
            // Compares structure only: the same tags in the same order, each link address passed
            // through neutralHref. The German and English addresses of one page both give
            // SITE/LANG/..., and the words between the tags may differ.
            EXPECT_EQ(skeleton(markup, language), skeleton(parseMarkup(english.at(key)), L"en"))
                << language << " " << key;
            // Error messages replace an exception's plain text.
            if (isErrorCode(key)) {
                EXPECT_TRUE(markup.tags.empty()) << language << " " << key;
            }
        }
}

TEST_F(TemplateStringsTest, HelpLinksLeadToThePublishersPagesInTheSameLanguage) {
    // Each of these texts must hold exactly one link, to the site page in the text's own language.
    // For example, textManualMode in de must lead to the site address followed by
    // /de/options#manual.
    const std::pair<std::wstring, std::wstring> linkOf[] = {
        {L"textManualMode", L"/options#manual"},
        {L"textRebuildArchives", L"/options#rebuild"},
        {L"textAbout", L"/"},
    };
    for (const auto& [language, texts] : table)
        for (const auto& [key, path] : linkOf) {
            const Markup markup = parseMarkup(texts.at(key));
            std::vector<std::wstring> hrefs;
            for (const Tag& tag : markup.tags)
                if (tag.name == L"a") hrefs.push_back(tag.href);
            EXPECT_EQ(hrefs, std::vector<std::wstring>{kSite + L"/" + language + path}) << language << " " << key;
        }
}

TEST_F(TemplateStringsTest, PlaceholdersAreFilledIn) {
    for (const auto& [language, texts] : table) {
        for (const auto& [key, text] : texts)
            for (const wchar_t* placeholder : {L"{site}", L"{host}", L"{year}", L"{", L"}"})
                EXPECT_EQ(text.find(placeholder), std::wstring::npos) << language << " " << key;
        EXPECT_NE(texts.at(L"copyright").find(kYear), std::wstring::npos) << language;
        // The host must be the visible text of a link, directly before </a>.
        EXPECT_NE(texts.at(L"textAbout").find(std::wstring(L">") + kPublisherHost + L"</a>"), std::wstring::npos)
            << language;
    }
}

TEST_F(TemplateStringsTest, DownloadLineHasOneLinkPartBetweenTwoMarks) {
    for (const auto& [language, texts] : table) {
        const std::wstring& text = texts.at(L"linkDownloadMore");
        // With exactly two marks, the link part lies between them: the English "Download %more
        // mods% for the game" gives "more mods". That part must be nonempty and must not start or
        // end with a space.
        ASSERT_EQ(std::count(text.begin(), text.end(), L'%'), 2) << language;
        const std::size_t first = text.find(L'%');
        const std::size_t second = text.find(L'%', first + 1);
        const std::wstring inside = text.substr(first + 1, second - first - 1);
        EXPECT_FALSE(inside.empty() || std::iswspace(inside.front()) || std::iswspace(inside.back())) << language;
    }
}

TEST_F(TemplateStringsTest, OneLanguageAtATimeWithoutFallBack) {
    for (const std::wstring& language : templateStringLanguages())
        EXPECT_EQ(templateStrings(language, kYear), table.at(language)) << language;
    // Unknown, empty and upper-case codes give an empty table, not English, because the lookup
    // matches the language code exactly.
    EXPECT_TRUE(templateStrings(L"xx", kYear).empty());
    EXPECT_TRUE(templateStrings(L"", kYear).empty());
    EXPECT_TRUE(templateStrings(L"EN", kYear).empty());
}

// Typography of the translations, checked on the visible text only (links'
// addresses hold colons of their own).
TEST_F(TemplateStringsTest, FrenchPunctuationHasItsNonBreakingSpace) {
    for (const auto& [key, text] : table.at(L"fr")) {
        const std::wstring plain = parseMarkup(text).plainText;
        for (std::size_t i = 0; i < plain.size(); ++i) {
            const wchar_t c = plain[i];
            // In the visible French text, each of : ; ! ? and the closing quotation mark must
            // follow one of the two non-breaking spaces, U+00A0 or U+202F. The opening quotation
            // mark must be followed by one.
            if (c == L':' || c == L';' || c == L'!' || c == L'?' || c == L'\u00BB') {
                EXPECT_TRUE(i > 0 && (plain[i - 1] == L'\u00A0' || plain[i - 1] == L'\u202F'))
                    << key << " at " << i << ": " << plain;
            }
            if (c == L'\u00AB') {
                EXPECT_TRUE(i + 1 < plain.size() && (plain[i + 1] == L'\u00A0' || plain[i + 1] == L'\u202F')) << key;
            }
            EXPECT_NE(c, L'\'') << key << ": typographic apostrophe expected";
            EXPECT_NE(c, L'"') << key << ": French quotation marks expected";
        }
    }
}

TEST_F(TemplateStringsTest, TranslationsUseTheirOwnQuotationAndExclamationMarks) {
    for (const wchar_t* language : {L"ru", L"de", L"es", L"pt"})
        for (const auto& [key, text] : table.at(language)) {
            const std::wstring plain = parseMarkup(text).plainText;
            EXPECT_EQ(plain.find(L'"'), std::wstring::npos) << language << " " << key;
            // In these languages no character iswspace accepts may stand before : ; ! or ?, the
            // reverse of the French rule.
            for (std::size_t i = 0; i + 1 < plain.size(); ++i) {
                const bool beforeMark = plain[i + 1] == L':' || plain[i + 1] == L';' || plain[i + 1] == L'!' ||
                                        plain[i + 1] == L'?';
                EXPECT_FALSE(beforeMark && std::iswspace(plain[i])) << language << " " << key << ": " << plain;
            }
        }
    for (const auto& [key, text] : table.at(L"es")) {
        // Spanish opens each exclamation and each question with an inverted mark, so the counts
        // must be equal. They are counted on the raw text, markup included.
        EXPECT_EQ(std::count(text.begin(), text.end(), L'!'), std::count(text.begin(), text.end(), L'\u00A1')) << key;
        EXPECT_EQ(std::count(text.begin(), text.end(), L'?'), std::count(text.begin(), text.end(), L'\u00BF')) << key;
    }
}

}  // namespace
