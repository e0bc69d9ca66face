// gsmod pack, attach, cfg, verify and cat --decipher: building the packages
// the installer runs from, and looking inside them.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

#include "errors/application_exception.h"
#include "errors/error.h"
#include "commands.h"
#include "description/xml_data.h"
#include "install/installer_configuration.h"
#include "platform/file_system.h"
#include "storage/check_tail.h"
#include "storage/common_storage.h"
#include "storage/legacy_file.h"
#include "storage/package_cipher.h"
#include "storage/rc_validator.h"
#include "storage/repacker_storage.h"
#include "storage/string_utilities.h"

namespace gsmod {
namespace {

// Chunks are copied in pieces of this many bytes.
constexpr uint32_t kStep = RepackerStorage::kReadBufferSize;
// The installer's program image, stored first in a self-contained setup.
const std::wstring kBaseChunk = L"INS_BASE";
// The chunk that holds the enciphered description.
const std::wstring kDescriptionChunk = L"CFG";


// Writes a container through `fill`, replaces its closing tail by the check
// tail and only then moves it to `out`: a failure leaves no file behind.
void writeSealedPackage(const std::wstring& out, const std::function<void(RepackerStorage&)>& fill) {
    // The container is closed before Seal, so the check tail covers the finished contents. All of
    // this happens in the helper, so out only ever appears sealed.
    writeThroughPartial(out, [&](const std::wstring& partial) {
        auto storage = std::make_shared<RepackerStorage>(partial, FileOpenMode::kWrite,
                RepackerStorage::kUnsignedSignSize);
        fill(*storage);
        storage->Close();
        CheckTail::Seal(partial);
    });
}

// Copies `length` bytes of a file (all of it when nullopt) into a new chunk.
void addFileChunk(RepackerStorage& storage, const std::wstring& name, const std::wstring& path,
                  std::optional<uint64_t> length = std::nullopt) {
    // The source is opened before the chunk is started, so a missing file throws before anything
    // is added to storage.
    LegacyFile source;
    if (!source.Open(path, FileOpenMode::kRead)) throw std::runtime_error("cannot open " + utf8(path));
    try {
        auto stream = storage.GetStreamForWriting(name);
        // With no length given, the limit is UINT64_MAX and the loop reads until end of file.
        uint64_t left = length.value_or(UINT64_MAX);
        std::vector<char> buffer(kStep);
        while (left > 0) {
            // Never asks for more than is left, so with 10 bytes left only 10 are requested, even
            // when kStep is larger.
            const uint32_t n = source.Read(buffer.data(), static_cast<uint32_t>(std::min<uint64_t>(kStep, left)));
            if (n == 0) break;
            buffer.resize(n);
            stream->Write(buffer);
            buffer.resize(kStep);
            left -= n;
        }
        // A short source is an error only when an exact length was asked for. Without one, end of
        // file is the normal end.
        if (length && left > 0) throw std::runtime_error(utf8(path) + " is shorter than expected");
        stream->FinishChunk();
    } catch (const FileException& e) {
        throw std::runtime_error("cannot read " + utf8(path) + ": " + e.what());
    }
}

void addBytesChunk(RepackerStorage& storage, const std::wstring& name, const std::vector<char>& bytes) {
    auto stream = storage.GetStreamForWriting(name);
    stream->Write(bytes);
    stream->FinishChunk();
}

// Reads the whole file in one call. An empty file gives an empty vector, with no read at all.
std::vector<char> readDescription(const std::wstring& path) {
    LegacyFile file;
    if (!file.Open(path, FileOpenMode::kRead)) throw std::runtime_error("cannot open " + utf8(path));
    std::vector<char> bytes(static_cast<size_t>(file.Size()));
    if (!bytes.empty() && file.Read(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size())
        throw std::runtime_error("cannot read " + utf8(path));
    // Readers of the deciphered description stop at its first zero byte.
    for (char c : bytes)
        if (c == '\0') throw std::runtime_error(utf8(path) + " holds a zero byte: the installer would read only up to it");
    return bytes;
}

// A source names a file inside the mod's folder: relative, without "..".
std::wstring sourceInside(const std::wstring& folder, const std::wstring& source) {
    // A source is refused when it is empty, starts with a separator, or holds any colon.
    bool escapes = source.empty() || source[0] == L'/' || source[0] == L'\\' || source.find(L':') != std::wstring::npos;
    size_t start = 0;
    // Splits on both '/' and '\'. The "<=" lets a trailing separator give one last empty part:
    // "a/" yields "a" and then "", and is refused, as are "a//b" and "x/../y".
    while (!escapes && start <= source.size()) {
        const size_t end = std::min(source.find_first_of(L"/\\", start), source.size());
        const std::wstring part = source.substr(start, end - start);
        escapes = part == L".." || part.empty();
        start = end + 1;
    }
    if (escapes) throw std::runtime_error("source \"" + utf8(source) + "\" does not name a file inside " + utf8(folder));
    // The checked source keeps its own separators and is appended after the platform's separator.
    return folder + platform::preferredSeparator() + source;
}

std::wstring lastComponent(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// name is the chunk name inside the package, and path is the file on disk it is copied from.
struct PlannedChunk {
    std::wstring name, path;
};

// The chunks a description asks for, read with the installer's own readers so
// that what packs is what installs.
std::vector<PlannedChunk> planChunks(const std::wstring& folder, const std::vector<char>& description) {
    std::vector<PlannedChunk> plan;
    std::vector<std::wstring> screenshots;
    try {
        screenshots = XMLData(description).GetScreenshots();
        // A file chunk is named by its source exactly as the description writes it, folders
        // included.
        for (const ConfigurationFile& f : InstallerConfiguration(description).GetFiles()) {
            const std::wstring source = StringUtilities::FromStringToWstring(f.source);
            plan.push_back({source, sourceInside(folder, source)});
        }
    } catch (const Error& e) {
        throw std::runtime_error(std::string("description.xml: ") + e.what());
    } catch (const ApplicationException& e) {
        throw std::runtime_error("description.xml: " + utf8(e.name) + ": " + utf8(e.text));
    }
    // The installer looks a screenshot up by the last component of its source.
    for (const std::wstring& source : screenshots) plan.push_back({lastComponent(source), sourceInside(folder, source)});

    // The set starts with CFG, so no file may take the description's chunk name. Every duplicate
    // is refused before anything is written.
    std::set<std::wstring> names{kDescriptionChunk};
    for (const PlannedChunk& chunk : plan)
        if (!names.insert(chunk.name).second)
            throw std::runtime_error("description.xml: two chunks would be named \"" + utf8(chunk.name) + "\"");
    return plan;
}

// Taken by value, so padding and enciphering leave the caller's plain description untouched.
std::vector<char> encipheredDescription(std::vector<char> description) {
    PackageCipher::PadToBlocks(description);
    PackageCipher::Encipher(description);
    return description;
}

// The program image of an installer: the INS_BASE chunk at the start of the
// container at its tail, or the whole file when it carries none.
uint64_t programImageSize(const std::wstring& installer) {
    // Reading an existing setup this way lets attach take only its program image and leave its
    // attached package behind.
    try {
        auto storage = std::make_shared<RepackerStorage>(installer, FileOpenMode::kRead,
                RepackerStorage::kUnsignedSignSize);
        const auto names = storage->GetChunkNames();
        // The image is used only when INS_BASE is the first chunk and its data starts at offset 0.
        // Otherwise the whole file is used.
        if (!names.empty() && names[0] == kBaseChunk && storage->Records()[0].dataOffset == 0)
            return storage->Records()[0].dataSize;
    } catch (const std::exception&) {
        // Not a container: the file is the image itself.
    }
    // Both a file that is not a container and a container laid out otherwise end up here.
    const auto size = platform::fileSize(installer);
    if (!size) throw std::runtime_error("cannot open " + utf8(installer));
    return *size;
}

}  // namespace

// The description is read and the plan is checked before anything is written, so a bad description
// leaves no output. The description goes in as the last chunk.
int packMod(Args args) {
    const auto out = takeOption(args, L"-o");
    expectCount(args, 1, 1, "pack DIR -o OUT.gsrc");
    // -o is required.
    if (!out) throw UsageError("usage: gsmod pack DIR -o OUT.gsrc");
    const std::wstring folder = args[0];
    const std::vector<char> description = readDescription(folder + platform::preferredSeparator() + L"description.xml");
    const std::vector<PlannedChunk> plan = planChunks(folder, description);
    writeSealedPackage(*out, [&](RepackerStorage& storage) {
        for (const PlannedChunk& chunk : plan) addFileChunk(storage, chunk.name, chunk.path);
        addBytesChunk(storage, kDescriptionChunk, encipheredDescription(description));
    });
    return 0;
}

int attachPackage(Args args) {
    const auto out = takeOption(args, L"-o");
    expectCount(args, 2, 2, "attach INSTALLER PACKAGE -o SETUP");
    if (!out) throw UsageError("usage: gsmod attach INSTALLER PACKAGE -o SETUP");
    const std::wstring installer = args[0], package = args[1];
    // A changed package would be sealed anew and pass as intact.
    if (!RCValidator().Validate(package))
        throw std::runtime_error(utf8(package) + " is not a valid package: its check tail does not match");
    // Read without a sign size, as writeSealedPackage writes it.
    auto source = std::make_shared<RepackerStorage>(package, FileOpenMode::kRead, RepackerStorage::kUnsignedSignSize);
    const std::vector<std::wstring> names = source->GetChunkNames();
    // A package without a description is refused.
    if (std::find(names.begin(), names.end(), kDescriptionChunk) == names.end())
        throw std::runtime_error(utf8(package) + " has no chunk \"CFG\"");
    // Any chunk name that occurs twice is refused before the output is started.
    std::set<std::wstring> seen;
    for (const std::wstring& name : names)
        if (!seen.insert(name).second) throw std::runtime_error(utf8(package) + " holds two chunks named \"" + utf8(name) + "\"");
    // Measured before writing, so an unusable installer fails before the output exists.
    const uint64_t imageSize = programImageSize(installer);

    writeSealedPackage(*out, [&](RepackerStorage& storage) {
        // INS_BASE goes first, so programImageSize on the result finds it as the first chunk.
        addFileChunk(storage, kBaseChunk, installer, imageSize);
        std::vector<char> buffer(kStep);
        for (const std::wstring& name : names) {
            if (name == kBaseChunk) continue;  // a package taken from another setup
            auto in = source->GetStreamForReading(name);
            auto stream = storage.GetStreamForWriting(name);
            // Each chunk is copied in kStep pieces, with the same resize pattern as addFileChunk.
            while (const size_t n = in->Read(buffer, kStep)) {
                buffer.resize(n);
                stream->Write(buffer);
                buffer.resize(kStep);
            }
            stream->FinishChunk();
        }
    });
    return 0;
}

// CFG is deciphered with the given sign size.
int showDescription(Args args) {
    const uint32_t signSize = takeSignSize(args);
    expectCount(args, 1, 1, "cfg FILE [--sign-size N]");
    std::vector<char> text = CommonStorage(args[0], signSize).ReadDecryptedChunk(kDescriptionChunk);
    // Everything from the first zero byte on is dropped, since readers stop there. Text without a
    // zero byte is left whole.
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    writeOut(text.data(), text.size());
    return 0;
}

int verifyPackage(Args args) {
    expectCount(args, 1, 1, "verify FILE");
    const auto size = platform::fileSize(args[0]);
    // The size check runs only when the size is known. Otherwise the validator decides alone.
    if (size && *size < CheckTail::kSize)
        throw std::runtime_error("invalid: " + utf8(args[0]) + " is shorter than a check tail (21 bytes)");
    if (!RCValidator().Validate(args[0]))
        throw std::runtime_error("invalid: the check tail of " + utf8(args[0]) + " does not match its contents");
    // An invalid package throws, which main turns into exit code 1.
    printLine("valid");
    return 0;
}

int catAnyChunk(Args args) {
    // Without --decipher, the unchanged args go to catChunk, which takes --sign-size itself.
    if (!takeSwitch(args, L"--decipher")) return catChunk(std::move(args));
    const uint32_t signSize = takeSignSize(args);
    expectCount(args, 2, 2, "cat FILE CHUNK --decipher [--sign-size N]");
    // The chunk is written whole after deciphering. Unlike cfg, nothing is trimmed at a zero byte.
    const std::vector<char> chunk = CommonStorage(args[0], signSize).ReadDecryptedChunk(args[1]);
    writeOut(chunk.data(), chunk.size());
    return 0;
}

}  // namespace gsmod
