/*
 * Reads the package's XML configuration through the base class's section and item cursor. Each
 * getter selects its section, then an item, and reads the item's text or attributes. Every getter
 * reselects its own section before reading, so the cursor position left by an earlier call never
 * matters and the getters can be called in any order. The game, category and mod sections are
 * required and throw Error when absent. The replace parameter, files and strings give empty
 * results instead.
 */
#include "install/installer_configuration.h"

#include "errors/error.h"

InstallerConfiguration::InstallerConfiguration(std::vector<char> deciphered) { Parse(std::move(deciphered)); }

std::string InstallerConfiguration::GetGameAlias() {
    if (!SelectSection("game")) throw Error("Select XML section \"game\" failure");
    if (!SelectItem("alias")) throw Error("Can't get the game alias");
    // An alias item with no text gives an empty alias rather than an error.
    return ItemText().value_or("");
}

GameType InstallerConfiguration::GetGameType() {
    const std::string alias = GetGameAlias();
    if (alias == "gta-san-andreas") return kGtaSanAndreas;
    if (alias == "gta-vice-city") return kGtaViceCity;
    if (alias == "gta-4") return kGta4;
    if (alias == "gta-3") return kGta3;
    if (alias == "gta-5") return kGta5;
    // An unrecognised alias maps to kUnknownGame instead of throwing.
    return kUnknownGame;
}

std::string InstallerConfiguration::GetCategoryAlias() {
    if (!SelectSection("category")) throw Error("Can't select the category section from xml");
    if (!SelectItem("alias")) throw Error("Can't get the alias from xml");
    return ItemText().value_or("");
}

std::string InstallerConfiguration::GetModAlias() {
    if (!SelectSection("mod")) throw Error("Can't select the mod section");
    if (!SelectItem("alias")) throw Error("Can't select the mod alias");
    return ItemText().value_or("");
}

std::string InstallerConfiguration::GetModId() {
    if (!SelectSection("mod")) throw Error("Can't select the mod section");
    // The id is an attribute of the mod section itself, not an item, and is empty when absent.
    return SectionAttribute("id").value_or("");
}

std::string InstallerConfiguration::GetReplaceParameter() {
    if (!SelectSection("parameters") || !SelectItem("replace")) return {};
    return ItemText().value_or("");
}

std::vector<ConfigurationFile> InstallerConfiguration::GetFiles() {
    std::vector<ConfigurationFile> files;
    if (!SelectSection("files") || !SelectItem("file")) return files;
    // SelectItem has already placed the cursor on the first file, so the body runs before NextItem
    // advances. One item missing its source or path fails the whole list.
    do {
        auto source = Value("source");
        auto path = Value("path");
        if (!source || !path) throw Error("Can't read data from configuration");
        files.push_back({std::move(*source), std::move(*path)});
    } while (NextItem());
    return files;
}

size_t InstallerConfiguration::GetFileCount() { return CountItems("files", "file", "Can't select the files section"); }

std::vector<ConfigurationLineEdit> InstallerConfiguration::GetLineEdits() {
    std::vector<ConfigurationLineEdit> edits;
    if (!SelectSection("strings") || !SelectItem("string")) return edits;
    do {
        auto path = Value("path");
        auto searchType = Value("search-type");
        auto actionType = Value("action-type");
        auto searchString = Value("search-string");
        auto actionString = Value("action-string");
        // Every string item needs all five attributes.
        if (!path || !searchType || !actionType || !searchString || !actionString)
            throw Error("Incorrect XML when reading the strings section");
        edits.push_back({std::move(*path), std::move(*searchType), std::move(*actionType), std::move(*searchString),
                         std::move(*actionString)});
    } while (NextItem());
    return edits;
}

size_t InstallerConfiguration::GetLineEditCount() {
    return CountItems("strings", "string", "Can't select the string section");
}

size_t InstallerConfiguration::CountItems(const char* section, const char* item, const char* missingSection) {
    if (!SelectSection(section)) throw Error(missingSection);
    size_t count = 0;
    // A section that is present but has no matching items counts zero; only a missing section
    // throws.
    if (SelectItem(item)) do ++count; while (NextItem());
    return count;
}
