// Opens an arbitrary file as a container and reads everything it claims to hold.
#include <memory>

#include "errors/application_exception.h"
#include "errors/error.h"
#include "fuzz_input_file.h"
#include "storage/repacker_storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring& path = writeFuzzInput(data, size);
    try {
        auto storage = std::make_shared<RepackerStorage>(path, 0, RepackerStorage::kUnsignedSignSize);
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
