/*
 * Builds the fixtures for install tests: a small game folder with data files and a sector-aligned
 * IMG archive, a mod description, and a package file holding it. Helpers read archives back and
 * snapshot a whole folder tree. writeArchive and readArchive are inverses for whole-sector
 * contents, and makeGameFolder writes its archive from stockArchiveEntries. The expected flow is:
 * make a folder, snapshot it, install a package from writeSetup, and compare snapshots with
 * differences.
 */
#include "install/game_folder.h"

#include <algorithm>
#include <memory>

#include "archives/gta_img2.h"
#include "archives/img_directory.h"
#include "gamedata/fixtures.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "storage/i_storage_stream.h"
#include "storage/package_cipher.h"
#include "storage/repacker_storage.h"
#include "support/temp_folder.h"

namespace testgame {

namespace {

// Archive offsets and sizes below are counted in units of this sector size.
constexpr uint32_t kSector = ImgDirectory::kSectorSize;

// Uses the platform's own separator, so paths built here are in native form.
std::wstring join(const std::wstring& a, const std::wstring& b) { return a + platform::preferredSeparator() + b; }

// Names absent from the map keep their stock spelling.
std::wstring named(const std::map<std::wstring, std::wstring>& names, const std::wstring& name) {
    const auto it = names.find(name);
    return it == names.end() ? name : it->second;
}

// Replaces &, < and > with their XML entities and copies every other character as is.
std::string escapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

}  // namespace

// Each entry's bytes are one repeated letter, so a wrong offset or size shows up as foreign bytes.
std::vector<std::pair<std::string, std::string>> stockArchiveEntries() {
    return {{"admiral.dff", std::string(5000, 'a')},  {"admiral.txd", std::string(3000, 'A')},
            {"cheetah.dff", std::string(4100, 'c')},  {"cheetah.txd", std::string(2048, 'C')},
            {"pcj600.dff", std::string(1500, 'p')},   {"fcr900.dff", std::string(1700, 'f')},
            {"player.dff", std::string(9000, 'z')}};
}

// The directory fills the first sectors and is sized for the entries plus room spare slots. Each
// entry's data follows in order, zero-padded to whole sectors. If the sector were 2048 bytes, a
// 5000-byte entry would take 3 sectors, and the next entry would start 3 sectors later.
void writeArchive(const std::wstring& path, const std::vector<std::pair<std::string, std::string>>& entries,
                  unsigned room) {
    std::vector<ImgDirectory::Entry> directory;
    const uint64_t directoryBytes = ImgDirectory::SizeFor(entries.size() + room);
    // Rounds up, so data starts at the first whole sector after the directory.
    uint32_t sector = static_cast<uint32_t>((directoryBytes + kSector - 1) / kSector);
    std::string data;
    for (const auto& [name, bytes] : entries) {
        ImgDirectory::Entry entry;
        std::copy(name.begin(), name.end(), entry.name.begin());
        entry.offset = sector;
        // Size in sectors, rounded up; an empty entry gets 0 sectors and shares its offset with
        // the next entry.
        entry.size = static_cast<uint32_t>((bytes.size() + kSector - 1) / kSector);
        sector += entry.size;
        directory.push_back(entry);
        std::string padded = bytes;
        padded.resize(uint64_t{entry.size} * kSector, '\0');
        data += padded;
    }
    const std::vector<std::byte> head = ImgDirectory::Encode(directory);
    std::string file(reinterpret_cast<const char*>(head.data()), head.size());
    // Pads the encoded directory up to the first data sector. With no entries, sector still holds
    // the directory's sector count, so the file is just the padded directory.
    file.resize(uint64_t{directory.empty() ? sector : directory[0].offset} * kSector, '\0');
    writeWholeFile(path, file + data);
}

// Extracted bytes keep the sector padding. A repeated name throws instead of overwriting the first
// entry.
std::map<std::string, std::string> readArchive(const std::wstring& path) {
    GtaIMG2 img;
    if (!img.Open(path)) throw std::runtime_error("cannot open the archive");
    std::map<std::string, std::string> entries;
    for (const auto& entry : img.Entries()) {
        std::string bytes;
        img.ExtractTo(entry.Name(), [&](const char* data, size_t size) { bytes.append(data, size); });
        if (!entries.emplace(entry.Name(), bytes).second) throw std::runtime_error("duplicate entry " + entry.Name());
    }
    return entries;
}

// names can respell folders and files; for example, {L"models", L"MODELS"} gives MODELS\gta3.img.
// Data file contents come from fixture(name), and the results of createDirectory are discarded.
void makeGameFolder(const std::wstring& root, const std::map<std::wstring, std::wstring>& names) {
    (void)platform::createDirectory(root);
    writeWholeFile(join(root, L"gta_sa.exe"), std::string("stand-in game"));
    const std::wstring data = join(root, named(names, L"data"));
    (void)platform::createDirectory(data);
    for (const char* name : {"vehicles.ide", "handling.cfg", "carcols.dat", "carmods.dat"}) {
        const std::wstring wide = platform::utf8ToWideLossy(name);
        writeWholeFile(join(data, named(names, wide)), fixture(name));
    }
    const std::wstring models = join(root, named(names, L"models"));
    (void)platform::createDirectory(models);
    writeArchive(join(models, named(names, L"gta3.img")), stockArchiveEntries());
}

// Walks the tree depth first with an explicit stack of relative paths. Keys use '/' between levels
// whatever the platform separator, and folders get a trailing '/' with the "<folder>" marker.
// Anything neither file nor folder, or whose kind can't be read, is "<other>". A folder that can't
// be listed throws.
std::map<std::wstring, std::string> snapshot(const std::wstring& root) {
    std::map<std::wstring, std::string> files;
    std::vector<std::wstring> pending{L""};
    while (!pending.empty()) {
        const std::wstring relative = pending.back();
        pending.pop_back();
        const std::wstring folder = relative.empty() ? root : join(root, relative);
        const auto names = platform::listDirectory(folder);
        if (!names) throw std::runtime_error("cannot list a folder");
        for (const std::wstring& name : *names) {
            const std::wstring child = relative.empty() ? name : relative + L"/" + name;
            const auto kind = platform::fileKind(join(root, child));
            if (kind && *kind == platform::FileKind::Directory) {
                files[child + L"/"] = "<folder>";
                pending.push_back(child);
            } else if (kind && *kind == platform::FileKind::File) {
                const auto bytes = readWholeFile(join(root, child));
                files[child] = std::string(bytes.begin(), bytes.end());
            } else {
                files[child] = "<other>";
            }
        }
    }
    return files;
}

// Lists paths missing from actual, present in both with different bytes, and present only in
// actual, in map key order; identical snapshots give an empty string.
std::string differences(const std::map<std::wstring, std::string>& expected,
                        const std::map<std::wstring, std::string>& actual) {
    std::string text;
    for (const auto& [path, bytes] : expected) {
        const auto it = actual.find(path);
        if (it == actual.end()) text += "missing: " + platform::wideToUtf8Lossy(path) + "\n";
        else if (it->second != bytes) text += "changed: " + platform::wideToUtf8Lossy(path) + "\n";
    }
    for (const auto& [path, bytes] : actual)
        if (!expected.count(path)) text += "added: " + platform::wideToUtf8Lossy(path) + "\n";
    return text;
}

// The two model files replace archive entries through the "models\\gta3.img\\name" path form, and
// the readme lands beside the game. Each edit selects a line by its leading tokens and replaces
// it.
ModSpec admiralMod() {
    ModSpec mod;
    mod.files = {
        {"admiral.dff", "models\\gta3.img\\admiral.dff", std::string(7000, 'N')},
        {"admiral.txd", "models\\gta3.img\\admiral.txd", std::string(2100, 'T')},
        {"readme.txt", "readme_admiral.txt", "Admiral Classic\r\nby modder42\r\n"},
    };
    mod.edits = {
        {"data\\vehicles.ide", "SEARCH_LINE_STARTING_WITH", "LINE_REPLACE", "445, admiral, admiral, car, ADMIRAL, ADMIRAL",
         "445, admiral, admiral, car, ADMIRAL, ADMIRAL, null, normal, 7, 0, 0, -1, 0.7, 0.7, 0"},
        {"data\\handling.cfg", "SEARCH_LINE_STARTING_WITH", "LINE_REPLACE", "ADMIRAL",
         "ADMIRAL 1650.0 3851.4 2.0 0.0 0.0 -0.05 75 0.65 0.9 0.52 5 165.0 22.0 10.0 R P 8.0 0.5 0 35.0 1.0 "
         "0.08 0.0 0.3 -0.15 0.54 0.0 0.2 0.56 35000 0 400000 0 1 0"},
        {"data\\carcols.dat", "SEARCH_LINE_STARTING_WITH", "LINE_REPLACE", "admiral", "admiral, 1,1, 3,3"},
    };
    return mod;
}

// Built by concatenation. Ids, aliases, file paths and edit strings are escaped, while game,
// category, replace and the search and action type names go in as given. The replace element is
// left out when mod.replace is empty.
std::string descriptionXml(const ModSpec& mod) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data>\n  <mod id=\"" + escapeXml(mod.id) +
                      "\">\n    <alias>" + escapeXml(mod.alias) +
                      "</alias>\n    <texts><names><en>Admiral Classic</en></names>"
                      "<texts><en>A classic sedan.</en></texts></texts>\n  </mod>\n"
                      "  <game><alias>" + mod.game + "</alias></game>\n"
                      "  <category><alias>" + mod.category + "</alias></category>\n  <parameters>";
    if (!mod.replace.empty()) xml += "<replace>" + mod.replace + "</replace>";
    xml += "</parameters>\n  <files>\n";
    for (const ModFile& file : mod.files)
        xml += "    <file><source>" + escapeXml(file.source) + "</source><path>" + escapeXml(file.path) +
               "</path></file>\n";
    xml += "  </files>\n  <strings>\n";
    for (const LineEdit& edit : mod.edits)
        xml += "    <string><path>" + escapeXml(edit.path) + "</path><search-type>" + edit.searchType +
               "</search-type><action-type>" + edit.actionType + "</action-type><search-string>" +
               escapeXml(edit.search) + "</search-string><action-string>" + escapeXml(edit.action) +
               "</action-string></string>\n";
    xml += "  </strings>\n</data>\n";
    return xml;
}

// Each chunk is one stream closed by FinishChunk. INS_BASE is written first, then each packaged
// file under its source name, then the description, padded to whole cipher blocks and enciphered,
// as CFG. Files marked not packaged are skipped, so the description can name a chunk the package
// lacks. Close finishes the package file.
void writeSetup(const std::wstring& path, const ModSpec& mod, const std::string& image) {
    auto storage = std::make_shared<RepackerStorage>(path, FileOpenMode::kWrite, RepackerStorage::kUnsignedSignSize);
    auto put = [&](const std::wstring& name, const std::string& bytes) {
        auto stream = storage->GetStreamForWriting(name);
        stream->Write(std::vector<char>(bytes.begin(), bytes.end()));
        stream->FinishChunk();
    };
    put(L"INS_BASE", image);
    for (const ModFile& file : mod.files)
        if (file.packaged) put(platform::utf8ToWideLossy(file.source), file.bytes);
    const std::string xml = descriptionXml(mod);
    std::vector<char> cfg(xml.begin(), xml.end());
    PackageCipher::PadToBlocks(cfg);
    PackageCipher::Encipher(cfg);
    put(L"CFG", std::string(cfg.begin(), cfg.end()));
    storage->Close();
}

}  // namespace testgame
