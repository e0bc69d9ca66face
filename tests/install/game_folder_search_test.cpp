/*
 * Tests parsing of Steam's library list and the search for a game folder across Steam libraries,
 * program folders and Wine prefixes. The fixture builds folders under a temporary root, puts an
 * executable where an install would be, and fills GameSearchPlaces. It then asks findGameFolder
 * for either of two executable names. Each test checks which folder is returned, or that none is.
 */
#include "install/game_folder_search.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "support/temp_folder.h"

namespace {

TEST(SteamLibraryList, PathsInFileOrderWithEscapesUndone) {
    const char* vdf = R"("libraryfolders"
{
	"0"
	{
		"path"		"C:\\Program Files (x86)\\Steam"
		"label"		""
		"apps" { "12120" "4700000000" }
	}
	"1"
	{
		"path"		"/home/player/Games/SteamLibrary"
		"contentid"		"path"
	}
	"2" { "path" "D:\\Games \"Steam\"" }
})";
    const std::vector<std::wstring> expected{L"C:\\Program Files (x86)\\Steam", L"/home/player/Games/SteamLibrary",
                                             L"D:\\Games \"Steam\""};
    EXPECT_EQ(install::steamLibraryPaths(vdf), expected);
    EXPECT_TRUE(install::steamLibraryPaths("").empty());
    EXPECT_TRUE(install::steamLibraryPaths("\"path\"").empty());  // a key without its value
    EXPECT_TRUE(install::steamLibraryPaths("\"path\" \"unterminated").size() == 1);
}

// Fixture trees of the places players have the game.
class GameFolderSearch : public testing::Test {
protected:
    // Creates each level of relative in turn, split at '/' and joined with the native separator,
    // and expects createDirectory to return false for each level. Returns the deepest path.
    std::wstring folder(const std::wstring& relative) {
        std::wstring path = root.path();
        size_t at = 0;
        while (at <= relative.size()) {
            const size_t next = std::min(relative.find(L'/', at), relative.size());
            path += platform::preferredSeparator() + relative.substr(at, next - at);
            EXPECT_FALSE(platform::createDirectory(path));
            at = next + 1;
        }
        return path;
    }
    // Passing another file name gives a folder without the game.
    std::wstring gameIn(const std::wstring& relative, const std::wstring& executable = L"gta_sa.exe") {
        const std::wstring path = folder(relative);
        writeWholeFile(path + platform::preferredSeparator() + executable, std::string("game"));
        return path;
    }
    std::optional<std::wstring> find() { return install::findGameFolder(places, {L"gta-sa.exe", L"gta_sa.exe"}); }

    TempFolder root;
    install::GameSearchPlaces places;
};

// The library path goes into libraryfolders.vdf with backslashes doubled. While the library holds
// no game, find() gives nothing. Once GTA_SA.EXE exists under steamapps/common, that folder is
// returned, so the upper-case file satisfies the listed gta_sa.exe.
TEST_F(GameFolderSearch, SteamLibrariesListedByTheClient) {
    const std::wstring steam = folder(L"steam");
    folder(L"steam/steamapps");
    const std::wstring library = folder(L"library");
    // Steam writes a Windows path's backslashes doubled.
    std::string escaped;
    for (const wchar_t c : library) escaped += c == L'\\' ? std::string("\\\\") : std::string(1, static_cast<char>(c));
    writeWholeFile(steam + platform::preferredSeparator() + L"steamapps" + platform::preferredSeparator() +
                       L"libraryfolders.vdf",
                   "\"libraryfolders\" { \"1\" { \"path\" \"" + escaped + "\" } }");
    places.steamRoots = {steam};
    EXPECT_FALSE(find());
    const std::wstring game = gameIn(L"library/steamapps/common/Grand Theft Auto San Andreas", L"GTA_SA.EXE");
    EXPECT_EQ(find(), game);
}

// Games are added from lowest to highest priority, and each new one must take over the result: the
// Wine prefix first, then Program Files, then Steam.
TEST_F(GameFolderSearch, SteamComesFirstThenProgramFilesThenWinePrefixes) {
    places.steamRoots = {folder(L"steam")};
    places.programFolders = {folder(L"Program Files (x86)")};
    places.winePrefixes = {folder(L"wine")};
    const std::wstring inPrefix = gameIn(L"wine/drive_c/Program Files/Rockstar Games/GTA San Andreas");
    EXPECT_EQ(find(), inPrefix);
    const std::wstring inPrograms = gameIn(L"Program Files (x86)/GTA San Andreas", L"gta-sa.exe");
    EXPECT_EQ(find(), inPrograms);
    const std::wstring inSteam = gameIn(L"steam/steamapps/common/Grand Theft Auto San Andreas");
    EXPECT_EQ(find(), inSteam);
}

// Proton prefixes under steamapps/compatdata are reached from a Steam root, and a Steam install
// inside drive_c is reached from a Wine prefix. places is reset between the halves, so the first
// game cannot be found again.
TEST_F(GameFolderSearch, ProtonPrefixesAndSteamInsideWine) {
    places.steamRoots = {folder(L"steam")};
    const std::wstring proton = gameIn(L"steam/steamapps/compatdata/12120/pfx/drive_c/Program Files (x86)/GTA San Andreas");
    EXPECT_EQ(find(), proton);

    places = {};
    places.winePrefixes = {folder(L"prefix")};
    const std::wstring steamInWine =
        gameIn(L"prefix/drive_c/Program Files (x86)/Steam/steamapps/common/Grand Theft Auto San Andreas");
    EXPECT_EQ(find(), steamInWine);
}

// A folder with the expected name but none of the listed executables is not returned.
TEST_F(GameFolderSearch, AFolderWithoutTheGameIsNotProposed) {
    places.programFolders = {folder(L"programs")};
    gameIn(L"programs/GTA San Andreas", L"readme.txt");
    EXPECT_FALSE(find());
}

}  // namespace
