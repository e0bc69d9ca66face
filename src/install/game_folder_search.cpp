#include "install/game_folder_search.h"

#include "errors/application_exception.h"
#include "platform/child_process.h"
#include "platform/file_system.h"
#include "platform/native_file.h"
#include "platform/text_encoding.h"
#include "system/registry_utilities.h"

namespace install {
namespace {

// Steam's folder for the game, and the folders its discs install into.
constexpr wchar_t kSteamGameFolder[] = L"Grand Theft Auto San Andreas";
constexpr const wchar_t* kRetailFolders[] = {L"Rockstar Games\\GTA San Andreas", L"GTA San Andreas"};
// A listing of library folders larger than this is not Steam's.
constexpr size_t kMaxVdfSize = 1 << 20;

// `name` may have several components, written with "\\".
std::wstring join(const std::wstring& folder, std::wstring name) {
    for (wchar_t& c : name)
        if (c == L'\\') c = platform::preferredSeparator();
    if (folder.empty()) return name;
    const wchar_t last = folder.back();
    return last == L'/' || last == L'\\' ? folder + name : folder + platform::preferredSeparator() + name;
}

// Reading stops at the first failure: an unreadable listing lists nothing.
std::string readSmallFile(const std::wstring& path) {
    platform::NativeFile file;
    if (file.open(path, platform::FileMode::Read)) return {};
    std::string bytes;
    char buffer[4096];
    while (bytes.size() < kMaxVdfSize) {
        const auto count = file.read(buffer, sizeof buffer);
        if (!count || *count == 0) break;
        bytes.append(buffer, *count);
    }
    return bytes;
}

void addOnce(std::vector<std::wstring>& list, const std::wstring& value) {
    if (value.empty()) return;
    for (const auto& present : list)
        if (present == value) return;
    list.push_back(value);
}

void addPrefixFolders(std::vector<std::wstring>& candidates, const std::wstring& prefix) {
    for (const wchar_t* programs : {L"drive_c\\Program Files (x86)", L"drive_c\\Program Files"})
        for (const wchar_t* retail : kRetailFolders) addOnce(candidates, join(join(prefix, programs), retail));
}

}  // namespace

std::vector<std::wstring> steamLibraryPaths(std::string_view vdf) {
    // The file is a tree: a quoted key is followed by a quoted value or by a
    // braced block of further keys. Only the values of "path" keys matter.
    struct Token {
        bool text;  // a quoted string, else a brace
        std::string value;
    };
    std::vector<Token> tokens;
    for (size_t at = 0; at < vdf.size(); ++at) {
        if (vdf[at] == '{' || vdf[at] == '}') tokens.push_back({false, std::string(1, vdf[at])});
        if (vdf[at] != '"') continue;
        std::string token;
        for (++at; at < vdf.size() && vdf[at] != '"'; ++at) {
            if (vdf[at] == '\\' && at + 1 < vdf.size()) ++at;
            token += vdf[at];
        }
        tokens.push_back({true, std::move(token)});
    }
    std::vector<std::wstring> paths;
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (!tokens[i].text || !tokens[i + 1].text) continue;
        if (tokens[i].value == "path") addOnce(paths, platform::utf8ToWideLossy(tokens[i + 1].value));
        ++i;  // the value is no key
    }
    return paths;
}

GameSearchPlaces gameSearchPlaces() {
    GameSearchPlaces places;
    try {
        // Where the Steam client says it lives (Windows).
        if (RegistryUtilities::valueExists(L"Software\\Valve\\Steam", L"SteamPath"))
            addOnce(places.steamRoots, RegistryUtilities::getStringValue(L"Software\\Valve\\Steam", L"SteamPath"));
    } catch (const ApplicationException&) {
        // An unreadable value only means one place less to look.
    }
    const auto variable = [](const char* name) { return platform::environmentVariable(name).value_or(L""); };
    const std::wstring programsX86 = variable("ProgramFiles(x86)");
    if (!programsX86.empty()) {
        // Windows: the Steam client and the 32-bit programs of a 64-bit system.
        addOnce(places.steamRoots, join(programsX86, L"Steam"));
        addOnce(places.programFolders, programsX86);
    }
    const std::wstring home = variable("HOME");
    if (!home.empty()) {
        // Linux: the Steam client's usual homes (native, the distributions'
        // link, the sandboxed package).
        const std::wstring data = variable("XDG_DATA_HOME");
        addOnce(places.steamRoots, join(data.empty() ? join(home, L".local/share") : data, L"Steam"));
        addOnce(places.steamRoots, join(home, L".steam/steam"));
        addOnce(places.steamRoots, join(home, L".var/app/com.valvesoftware.Steam/.local/share/Steam"));
    }
    addOnce(places.winePrefixes, variable("WINEPREFIX"));
    if (!home.empty()) addOnce(places.winePrefixes, join(home, L".wine"));
    return places;
}

std::vector<std::wstring> candidateGameFolders(const GameSearchPlaces& places) {
    std::vector<std::wstring> candidates;
    std::vector<std::wstring> steamRoots = places.steamRoots;
    // Steam for Windows inside a Wine prefix keeps its libraries there too.
    for (const auto& prefix : places.winePrefixes)
        addOnce(steamRoots, join(prefix, L"drive_c\\Program Files (x86)\\Steam"));
    std::vector<std::wstring> libraries;
    for (const auto& root : steamRoots) {
        if (!platform::isDirectory(root)) continue;
        addOnce(libraries, root);
        for (const wchar_t* listing : {L"steamapps\\libraryfolders.vdf", L"config\\libraryfolders.vdf"})
            for (const auto& path : steamLibraryPaths(readSmallFile(join(root, listing)))) addOnce(libraries, path);
    }
    for (const auto& library : libraries) addOnce(candidates, join(join(library, L"steamapps\\common"), kSteamGameFolder));
    for (const auto& programs : places.programFolders)
        for (const wchar_t* retail : kRetailFolders) addOnce(candidates, join(programs, retail));
    for (const auto& prefix : places.winePrefixes) addPrefixFolders(candidates, prefix);
    // Proton gives each Windows game of a library a prefix of its own, where
    // a copy from disc may have been installed.
    for (const auto& library : libraries) {
        const std::wstring compatdata = join(library, L"steamapps\\compatdata");
        const auto games = platform::listDirectory(compatdata);
        if (!games) continue;
        for (const auto& game : *games) addPrefixFolders(candidates, join(join(compatdata, game), L"pfx"));
    }
    return candidates;
}

std::optional<std::wstring> findGameFolder(const GameSearchPlaces& places, const std::vector<std::wstring>& executables) {
    for (const auto& folder : candidateGameFolders(places))
        for (const auto& executable : executables)
            if (platform::fileExistsIgnoringCase(folder, executable)) return folder;
    return std::nullopt;
}

}  // namespace install
