// gsmod ls, cat and create: the chunk container seen from the command line.
#include <memory>

#include "commands.h"
#include "storage/legacy_file.h"
#include "storage/repacker_storage.h"

namespace gsmod {

// takeSignSize runs before expectCount, so "--sign-size N" is not counted as the FILE.
int listChunks(Args args) {
    const uint32_t signSize = takeSignSize(args);
    expectCount(args, 1, 1, "ls FILE [--sign-size N]");
    auto storage = std::make_shared<RepackerStorage>(args[0], FileOpenMode::kRead, signSize);
    const auto names = storage->GetChunkNames();
    // The i-th name is paired with the i-th record. Each line is the escaped name, its data offset
    // and its size, separated by tabs.
    for (size_t i = 0; i < names.size(); ++i) {
        const auto& r = storage->Records()[i];
        printLine(escaped(utf8(names[i])) + "\t" + std::to_string(r.dataOffset) + "\t" + std::to_string(r.dataSize));
    }
    return 0;
}

int catChunk(Args args) {
    const uint32_t signSize = takeSignSize(args);
    expectCount(args, 2, 2, "cat FILE CHUNK [--sign-size N]");
    auto storage = std::make_shared<RepackerStorage>(args[0], FileOpenMode::kRead, signSize);
    auto stream = storage->GetStreamForReading(args[1]);
    std::vector<char> buffer(RepackerStorage::kReadBufferSize);
    while (const size_t n = stream->Read(buffer, buffer.size())) writeOut(buffer.data(), n);
    return 0;
}

int createContainer(Args args) {
    // Only OUT is required. With no NAME=PATH pairs, the container has no chunks.
    if (args.size() < 1) throw UsageError("usage: gsmod create OUT NAME=PATH...");
    // Everything is written into the helper, so a bad pair or an unreadable source leaves OUT as
    // it was.
    writeThroughPartial(args[0], [&](const std::wstring& partial) {
        auto storage = std::make_shared<RepackerStorage>(partial, FileOpenMode::kWrite,
                RepackerStorage::kUnsignedSignSize);
        std::vector<char> buffer(RepackerStorage::kReadBufferSize);
        for (size_t i = 1; i < args.size(); ++i) {
            const size_t eq = args[i].find(L'=');
            // Splits at the first '='. An empty NAME is refused here, while an empty PATH fails
            // later, at Open.
            if (eq == std::wstring::npos || eq == 0)
                throw UsageError("expected NAME=PATH, got \"" + utf8(args[i]) + "\"");
            const std::wstring name = args[i].substr(0, eq), path = args[i].substr(eq + 1);
            LegacyFile source;
            if (!source.Open(path, FileOpenMode::kRead)) throw std::runtime_error("cannot open " + utf8(path));
            auto stream = storage->GetStreamForWriting(name);
            while (const uint32_t n = source.Read(buffer.data(), static_cast<uint32_t>(buffer.size()))) {
                // Shrinks the buffer to the bytes actually read so that Write takes only those,
                // then restores it to full size for the next Read.
                buffer.resize(n);
                stream->Write(buffer);
                buffer.resize(RepackerStorage::kReadBufferSize);
            }
            stream->FinishChunk();
        }
        // The container is closed inside the callback, before writeThroughPartial commits the
        // helper.
        storage->Close();
    });
    return 0;
}

}  // namespace gsmod
