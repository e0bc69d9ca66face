// Decodes arbitrary bytes as a container's table in memory and checks that the
// table encodes back to the bytes it came from. A container whose table is
// accepted is then opened as a file and everything it claims to hold is read.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <span>

#include "errors/application_exception.h"
#include "errors/error.h"
#include "fuzz_input_file.h"
#include "storage/container_table.h"
#include "storage/repacker_storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr uint32_t kSign = RepackerStorage::kUnsignedSignSize;
    if (size < kSign) return 0;
    const auto tail = std::as_bytes(std::span(data, size - kSign));
    const auto table = ContainerTable::Decode(tail, 0);
    if (!table) return 0;
    const auto encoded = table->Encode();
    if (encoded.size() > tail.size() || !std::equal(encoded.begin(), encoded.end(), tail.end() - encoded.size()))
        std::abort();
    const uint64_t markerOffset = tail.size() - encoded.size();
    for (const auto& r : table->records)
        if (uint64_t{r.dataOffset} + r.dataSize > markerOffset || uint64_t{r.nameOffset} + r.nameLength > markerOffset)
            std::abort();

    // The file reader finds the same table.
    auto storage = std::make_shared<RepackerStorage>(writeFuzzInput(data, size), FileOpenMode::kRead, kSign);
    if (storage->Records() != table->records || storage->Reserved() != table->reserved) std::abort();
    try {
        std::vector<std::wstring> names;
        try {
            names = storage->GetChunkNames();
        } catch (const ApplicationException&) {
            names = {L"CFG", L"INS_BASE"};
        }
        std::vector<char> buffer(4096);
        for (const auto& name : names) {
            if (!storage->HasChunk(name)) continue;
            auto stream = storage->GetStreamForReading(name);
            while (stream->Read(buffer, buffer.size()) > 0) {
            }
        }
    } catch (const ApplicationException&) {
    } catch (const FileException&) {
    }
    return 0;
}
