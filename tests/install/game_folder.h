#pragma once
// A small game folder made from the stock game files, a mod package to
// install into it, and a way to compare the whole folder before and after.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testgame {

// Stock entries of models/gta3.img.
std::vector<std::pair<std::string, std::string>> stockArchiveEntries();

// Writes an IMG archive holding those entries (data sector-aligned) with
// `room` spare directory slots.
void writeArchive(const std::wstring& path, const std::vector<std::pair<std::string, std::string>>& entries,
                  unsigned room = 0);
// name -> bytes (whole sectors), as an archive holds them.
std::map<std::string, std::string> readArchive(const std::wstring& path);

// A game folder at `root`: gta_sa.exe, data\{vehicles.ide, handling.cfg,
// carcols.dat, carmods.dat}, models\gta3.img. `names` may rename folders and
// files to show letter case ("models" -> "MODELS").
void makeGameFolder(const std::wstring& root, const std::map<std::wstring, std::wstring>& names = {});

// Every file below `root` (relative path -> bytes); links and folders are
// listed with a marker so that a stray folder or link shows.
std::map<std::wstring, std::string> snapshot(const std::wstring& root);

// The paths whose contents differ between two snapshots, one per line; empty
// when they are the same.
std::string differences(const std::map<std::wstring, std::string>& expected,
                        const std::map<std::wstring, std::string>& actual);

struct ModFile {
    std::string source;  // chunk name
    std::string path;    // target relative to the game folder
    std::string bytes;
    bool packaged = true;  // false: the description names a chunk the package lacks
};

struct LineEdit {
    std::string path, searchType, actionType, search, action;
};

struct ModSpec {
    std::string id = "admiral-classic-1";
    std::string alias = "admiral-classic";
    std::string category = "cars";
    std::string replace = "admiral";  // empty: no replace parameter
    std::string game = "gta-san-andreas";
    std::vector<ModFile> files;
    std::vector<LineEdit> edits;
};

// A vehicle mod made for the admiral: a model and a texture into gta3.img,
// a readme beside the game, and edits of vehicles.ide and handling.cfg.
ModSpec admiralMod();

// The description XML of the mod.
std::string descriptionXml(const ModSpec& mod);
// A self-contained setup: the program image ("INS_BASE", `image`), the mod's
// files and the enciphered description.
void writeSetup(const std::wstring& path, const ModSpec& mod, const std::string& image = "MZ stand-in program image");

}  // namespace testgame
