// gsmod img: the game's IMG archives seen from the command line.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "archives/gta_img2.h"
#include "commands.h"
#include "platform/file_system.h"
#include "storage/legacy_file.h"

namespace gsmod {
namespace {

struct Subcommand {
    const wchar_t* word;
    int (*run)(Args&);
    size_t minArgs, maxArgs;  // after the subcommand word, options included
    const char* usage;
};

void openArchive(GtaIMG2& archive, const std::wstring& path) {
    if (!archive.Open(path)) throw std::runtime_error("cannot open " + utf8(path));
}

// Entry names are single-byte ASCII; anything else would be mangled when the
// name is narrowed.
std::string asciiName(const std::wstring& name) {
    std::string narrow;
    for (wchar_t c : name) {
        if (c <= 0 || c > 0x7F) throw UsageError("NAME must be ASCII, not \"" + utf8(name) + "\"");
        narrow.push_back(static_cast<char>(c));
    }
    return narrow;
}

// A name to store: at most 23 bytes, so that it keeps its terminator.
std::string entryName(const std::wstring& name) {
    std::string narrow = asciiName(name);
    GtaIMG2::RequireStorableName(narrow);
    return narrow;
}

// A name to look up: other tools fill all 24 bytes of a name, and such an
// entry can still be extracted, replaced and removed.
std::string existingEntryName(const std::wstring& name) {
    std::string narrow = asciiName(name);
    GtaIMG2::RequireLookupName(narrow);
    return narrow;
}

// Every source must open before the archive changes, so a missing one leaves
// the archive untouched.
void requireReadable(const std::wstring& file) {
    LegacyFile probe;
    if (!probe.Open(file, FileOpenMode::kRead))
        throw std::runtime_error("cannot open " + utf8(file) + ": " + probe.OpenError().message());
}

std::wstring baseName(const std::wstring& path) {
    const size_t at = path.find_last_of(L"\\/");
    return at == std::wstring::npos ? path : path.substr(at + 1);
}

int list(Args& args) {
    GtaIMG2 archive;
    openArchive(archive, args[0]);
    for (const auto& entry : archive.Entries())
        printLine(escaped(entry.Name()) + "\t" + std::to_string(entry.offset) + "\t" + std::to_string(entry.size));
    return 0;
}

int add(Args& args) {
    const std::wstring& file = args[1];
    const std::wstring wideName = args.size() > 2 ? args[2] : baseName(file);
    requireReadable(file);
    GtaIMG2 archive;
    openArchive(archive, args[0]);
    const std::string name = archive.HasFile(asciiName(wideName)) ? existingEntryName(wideName) : entryName(wideName);
    archive.PrepareForNewFiles({name});
    if (!archive.AddFile(std::wstring(name.begin(), name.end()), file)) throw std::runtime_error("cannot open " + utf8(file));
    archive.WriteDirectory();
    return 0;
}

// Many files in one pass, each under its own file name: room is made once
// and the directory written once, as an installation does.
int addAll(Args& args) {
    std::vector<std::string> names;
    for (size_t i = 1; i < args.size(); ++i) names.push_back(entryName(baseName(args[i])));
    for (size_t i = 1; i < args.size(); ++i) requireReadable(args[i]);
    GtaIMG2 archive;
    openArchive(archive, args[0]);
    archive.PrepareForNewFiles(names);
    for (size_t i = 0; i < names.size(); ++i)
        if (!archive.AddFile(std::wstring(names[i].begin(), names[i].end()), args[i + 1]))
            throw std::runtime_error("cannot open " + utf8(args[i + 1]));
    archive.WriteDirectory();
    return 0;
}

int extract(Args& args) {
    const std::string name = existingEntryName(args[1]);
    GtaIMG2 archive;
    openArchive(archive, args[0]);
    if (!archive.HasFile(name)) throw std::runtime_error("no entry \"" + escaped(name) + "\" in " + utf8(args[0]));
    writeThroughPartial(args[2], [&](const std::wstring& partial) {
        if (!archive.ExtractFile(args[1], partial)) throw std::runtime_error("cannot create " + utf8(args[2]));
    });
    return 0;
}

int remove(Args& args) {
    const std::string name = existingEntryName(args[1]);
    GtaIMG2 archive;
    openArchive(archive, args[0]);
    if (!archive.HasFile(name)) throw std::runtime_error("no entry \"" + name + "\" in " + utf8(args[0]));
    archive.DeleteFile(name);
    archive.WriteDirectory();
    return 0;
}

// The optimized copy is written beside the archive and renamed over it, so the
// archive is never half rewritten and is copied only once.
int rebuild(Args& args) {
    GtaIMG2 archive;
    openArchive(archive, args[0]);
    const size_t count = archive.Entries().size();
    archive.RebuildInPlace();
    if (archive.Entries().size() != count)
        throw std::runtime_error("the rebuilt copy of " + utf8(args[0]) + " does not read back");
    return 0;
}

int create(Args& args) {
    const auto roomText = takeOption(args, L"--room");
    expectCount(args, 1, 1, "img new ARCHIVE [--room N]");
    const uint64_t room = roomText ? parseUnsigned(*roomText, L"--room") : 0;
    const std::wstring& path = args[0];
    const uint64_t bytes = (GtaIMG2::kHeaderSize + GtaIMG2::kEntrySize * room + GtaIMG2::kSectorSize - 1) /
                           GtaIMG2::kSectorSize * GtaIMG2::kSectorSize;
    if (bytes > UINT32_MAX) throw UsageError("--room is too large");
    if (platform::exists(path)) throw std::runtime_error(utf8(path) + " already exists");
    writeThroughPartial(path, [&](const std::wstring& partial) {
        LegacyFile file;
        if (!file.Open(partial, FileOpenMode::kWrite)) throw std::runtime_error("cannot create " + utf8(path));
        const char header[8] = {'V', 'E', 'R', '2', 0, 0, 0, 0};
        file.Write(header, sizeof header);
        file.WriteZeros(bytes - sizeof header);
    });
    return 0;
}

constexpr Subcommand kSubcommands[] = {
    {L"ls", list, 1, 1, "img ls ARCHIVE"},
    {L"add", add, 2, 3, "img add ARCHIVE FILE [NAME]"},
    {L"add-all", addAll, 2, SIZE_MAX, "img add-all ARCHIVE FILE..."},
    {L"extract", extract, 3, 3, "img extract ARCHIVE NAME OUT"},
    {L"rm", remove, 2, 2, "img rm ARCHIVE NAME"},
    {L"rebuild", rebuild, 1, 1, "img rebuild ARCHIVE"},
    {L"new", create, 1, 3, "img new ARCHIVE [--room N]"},
};

}  // namespace

int imgCommand(Args args) {
    if (!args.empty()) {
        for (const Subcommand& sub : kSubcommands) {
            if (args.front() != sub.word) continue;
            args.erase(args.begin());
            expectCount(args, sub.minArgs, sub.maxArgs, sub.usage);
            return sub.run(args);
        }
    }
    throw UsageError("usage: gsmod img ls|add|add-all|extract|rm|rebuild|new ARCHIVE ...");
}

}  // namespace gsmod
