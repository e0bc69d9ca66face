#pragma once
// What an uninstall package says about its installation: where and what was
// installed, each file it put in place and each line it edited, in the order
// the changes were made. Paths are relative to the game folder.
#include <cstdint>
#include <string>
#include <vector>

namespace install {

// Written by this installer: relative targets, digests, whole lines, the
// installation's identifier and registry key. Format 1 is a package of an
// older installer, which records none of these.
inline constexpr int kUninstallFormat = 2;

struct UninstallHeader {
    int format = kUninstallFormat;
    std::wstring installPath;     // the game folder at installation time
    int gameCode = 0;             // 0 San Andreas, 1 Vice City, 2 GTA IV
    std::wstring caption;         // the mod's English name
    std::string model;            // the chosen model, empty when none
    std::string modId;
    std::string installationId;   // this installation's own identifier
    std::wstring registryKey;     // the mod's record under the user's key
};

struct UninstallFile {
    std::wstring path;   // relative target ("models\gta3.img\cheetah.dff")
    bool replaced = false;  // true: the old bytes are the chunk named by `path`; false: the file was new
    std::string digest;  // SHA-1 (hex) of what the installation left there
};

struct UninstallLine {
    std::wstring path;     // relative path of the configuration file
    std::string current;   // what found the line again (older uninstallers search by it)
    std::string old;       // the line before the edit; empty when added
    std::string written;   // the whole line the installation left
    bool added = false;    // the installation inserted the line
};

struct UninstallRecord {
    UninstallHeader header;
    std::vector<UninstallFile> files;
    std::vector<UninstallLine> lines;
};

// The game aliases of the codes an uninstall package may hold; Error "Wrong
// game type" for another code.
std::string gameAliasOf(int gameCode);
// Error "Wrong game type string" for another alias.
int gameCodeOf(const std::string& alias);

// The configuration text of a package ("CFG" before enciphering).
std::string serialiseUninstallRecord(const UninstallRecord& record);
// Reads a configuration text back. Anything malformed (an unknown mode,
// missing attributes, a line break inside a recorded line, counts that
// disagree with the lists, an unsafe path) is an Error naming the fault.
UninstallRecord parseUninstallRecord(std::vector<char> text);

}  // namespace install
