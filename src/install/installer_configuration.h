#pragma once
// The mod package's own configuration, as the installation engine reads it:
// which game and category, the mod's alias and id, the files and line edits.
#include <string>
#include <vector>

#include "install/configuration.h"

struct ConfigurationFile {
    std::string source;  // chunk name in the package
    std::string path;    // where it goes, relative to the game folder
};

struct ConfigurationLineEdit {
    std::string path;
    std::string searchType;
    std::string actionType;
    std::string searchString;
    std::string actionString;
};

// Game codes of the aliases a package may name.
enum GameType { kGtaSanAndreas = 0, kGtaViceCity = 1, kGta4 = 2, kGta3 = 3, kGta5 = 4, kUnknownGame = 5 };

class InstallerConfiguration : public Configuration {
public:
    // Takes the deciphered "CFG" chunk.
    explicit InstallerConfiguration(std::vector<char> deciphered);

    std::string GetGameAlias();
    GameType GetGameType();
    std::string GetCategoryAlias();
    std::string GetModAlias();
    std::string GetModId();
    // The model the mod's files are named after; empty when none.
    std::string GetReplaceParameter();
    std::vector<ConfigurationFile> GetFiles();
    size_t GetFileCount();
    std::vector<ConfigurationLineEdit> GetLineEdits();
    size_t GetLineEditCount();

private:
    // Items of that name in the section; Error `missingSection` without it.
    size_t CountItems(const char* section, const char* item, const char* missingSection);
};
