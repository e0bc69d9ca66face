#pragma once
// Where players have the game, for a first run that neither the registry nor
// the usual folder answers: the Steam libraries (Steam on Windows, under Wine
// and on Linux, where the game runs through Proton), "Program Files (x86)"
// (64-bit Windows installs the 32-bit game there) and the Wine prefixes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace install {

// The "path" values of a Steam libraryfolders.vdf, in file order, with the
// file's escapes ("D:\\\\Games") undone.
std::vector<std::wstring> steamLibraryPaths(std::string_view vdf);

struct GameSearchPlaces {
    std::vector<std::wstring> steamRoots;    // Steam installations: their own library and the ones they list
    std::vector<std::wstring> programFolders;  // "Program Files (x86)" and the like
    std::vector<std::wstring> winePrefixes;  // folders holding drive_c
};

// The places of this system, in the order they are tried.
GameSearchPlaces gameSearchPlaces();

// Every folder that may hold the game, in the order they are tried; the
// Steam roots' library lists are read here.
std::vector<std::wstring> candidateGameFolders(const GameSearchPlaces& places);

// The first candidate holding one of the executables (letter case aside).
std::optional<std::wstring> findGameFolder(const GameSearchPlaces& places, const std::vector<std::wstring>& executables);

}  // namespace install
