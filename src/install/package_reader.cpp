/*
 * Opens the package storage once and caches its chunk names. chunkSize finds a chunk by pairing
 * those names with the storage records by position. read and source both refuse unknown chunks
 * before opening a stream.
 */
#include "install/package_reader.h"

#include "errors/error.h"
#include "platform/text_encoding.h"
#include "storage/i_storage_stream.h"
#include "storage/repacker_storage.h"

namespace install {

namespace {
// Pieces of 1 MiB bound the memory used for large chunks.
constexpr size_t kPieceSize = 1 << 20;
}

PackageReader::PackageReader(const std::wstring& path, uint32_t signSize)
    : storage_(std::make_shared<RepackerStorage>(path, FileOpenMode::kRead, signSize)),
      names_(storage_->GetChunkNames()) {}

PackageReader::~PackageReader() = default;

std::optional<uint64_t> PackageReader::chunkSize(const std::string& name) const {
    const std::wstring wide = platform::utf8ToWideLossy(name);
    const auto& records = storage_->Records();
    for (size_t i = 0; i < names_.size() && i < records.size(); ++i)
        if (names_[i] == wide) return records[i].dataSize;
    return std::nullopt;
}

void PackageReader::read(const std::string& name, const std::function<void(const char*, size_t)>& sink) {
    const auto size = chunkSize(name);
    if (!size) throw Error("The mod package has no chunk " + name);
    auto stream = storage_->GetStreamForReading(platform::utf8ToWideLossy(name));
    std::vector<char> buffer(kPieceSize);
    uint64_t done = 0;
    while (done < *size) {
        const size_t n = stream->Read(buffer, buffer.size());
        // A zero read ends the loop early. The size check below then turns a short chunk into an
        // Error, as it does for a stream that delivered more than recorded.
        if (n == 0) break;
        sink(buffer.data(), n);
        done += n;
    }
    if (done != *size) throw Error("The mod package ends inside the chunk " + name);
}

std::function<size_t(char*, size_t)> PackageReader::source(const std::string& name) {
    if (!chunkSize(name)) throw Error("The mod package has no chunk " + name);
    std::shared_ptr<IStorageStream> stream = storage_->GetStreamForReading(platform::utf8ToWideLossy(name));
    auto buffer = std::make_shared<std::vector<char>>();
    // The stream and buffer are captured by the returned function, so they live as long as it
    // does. The buffer grows to the largest request, and each call copies only the n bytes
    // actually read.
    return [stream, buffer](char* out, size_t count) {
        if (buffer->size() < count) buffer->resize(count);
        const size_t n = stream->Read(*buffer, count);
        std::copy(buffer->begin(), buffer->begin() + static_cast<std::ptrdiff_t>(n), out);
        return n;
    };
}

}  // namespace install
