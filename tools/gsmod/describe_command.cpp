// gsmod describe: the package's description as the installer reads it, through
// both of its readers, so an author sees exactly what players will get.
#include <string>

#include "errors/error.h"
#include "commands.h"
#include "description/xml_data.h"
#include "install/installer_configuration.h"
#include "storage/common_storage.h"

namespace gsmod {
namespace {

// Each line is a name, a tab and the escaped value. The two overloads cover wide and narrow
// values.
void field(const std::string& name, const std::wstring& value) { printLine(name + "\t" + escaped(utf8(value))); }
void field(const std::string& name, const std::string& value) { printLine(name + "\t" + escaped(value)); }

// A value of several parts: each part escaped, the parts separated by tabs.
void record(const std::string& name, std::initializer_list<std::string> parts) {
    std::string line = name;
    // Each part is escaped on its own, so a tab inside a part becomes "\t" and cannot be mistaken
    // for a separator.
    for (const std::string& part : parts) line += "\t" + escaped(part);
    printLine(line);
}

// A value the configuration reader refuses is shown with its reason.
template <typename Read>
std::string configured(Read&& read) {
    // Only Error is caught. Any other exception reaches main and ends the command with exit code
    // 1.
    try {
        return read();
    } catch (const Error& e) {
        return std::string("(") + e.what() + ")";
    }
}

}  // namespace

int describePackage(Args args) {
    const uint32_t signSize = takeSignSize(args);
    // The language defaults to "en" and picks the localized texts below.
    const std::wstring language = takeOption(args, L"--language").value_or(L"en");
    expectCount(args, 1, 1, "describe FILE [--language L] [--sign-size N]");
    CommonStorage package(args[0], signSize);
    // The description is deciphered once, and the same bytes feed both XMLData and
    // InstallerConfiguration.
    const std::vector<char> text = package.ReadDecryptedChunk(L"CFG");

    XMLData d(text);
    field("id", d.GetModId());
    field("alias", d.GetModAlias());
    field("published", d.GetPublished());
    field("name", d.GetModName(language));
    field("text", d.GetModText(language));
    field("domain", d.GetDomain(language));
    field("user", d.GetUserName());
    // Prints alias, header and anchor for both the game and the category, for example as
    // "game.alias" and "category.header".
    for (const auto& [section, texts] : {std::pair{"game", d.GetGameTexts(language)},
                                         std::pair{"category", d.GetCategoryTexts(language)}})
        for (const wchar_t* key : {L"alias", L"header", L"anchor"})
            field(std::string(section) + "." + utf8(key), texts.at(key));
    for (const Author& a : d.GetAuthors(language))
        record("author", {utf8(a.name), utf8(a.email), utf8(a.www), utf8(a.role)});
    for (const auto& source : d.GetScreenshots()) field("screenshot", source);
    field("replace", d.GetReplaceParameter());
    field("uninstaller", d.IsUninstaller() ? "yes" : "no");

    InstallerConfiguration c(text);
    field("config.game", configured([&] { return c.GetGameAlias(); }));
    field("config.category", configured([&] { return c.GetCategoryAlias(); }));
    field("config.mod", configured([&] { return c.GetModAlias(); }));
    field("config.id", configured([&] { return c.GetModId(); }));
    field("config.replace", c.GetReplaceParameter());
    // Files and edits share one try: an Error prints "config.error" after any "file" lines already
    // written, and no further lines follow.
    try {
        for (const auto& f : c.GetFiles()) record("file", {f.source, f.path});
        for (const auto& e : c.GetLineEdits())
            record("edit", {e.path, e.searchType, e.actionType, e.searchString, e.actionString});
    } catch (const Error& e) {
        field("config.error", std::string(e.what()));
    }
    return 0;
}

}  // namespace gsmod
