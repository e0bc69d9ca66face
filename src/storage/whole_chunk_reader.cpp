/*
 * Reads a whole named stream into one vector, 1 MiB per read.
 */
#include "storage/whole_chunk_reader.h"

namespace {
constexpr size_t kStep = 1048576;
}

std::vector<char> ReadWholeChunk(IBaseStorage& storage, const std::wstring& name) {
    std::vector<char> buffer(kStep);
    std::vector<char> result;
    auto stream = storage.GetStreamForReading(name);
    while (const size_t n = stream->Read(buffer, kStep)) result.insert(result.end(), buffer.begin(), buffer.begin() + n);
    return result;
}
