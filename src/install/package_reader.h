#pragma once
// The mod package as the installer reads it: chunk sizes known before any
// copy, chunks streamed in pieces.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RepackerStorage;

namespace install {

class PackageReader {
public:
    PackageReader(const std::wstring& path, uint32_t signSize);
    ~PackageReader();

    RepackerStorage& storage() { return *storage_; }
    std::shared_ptr<RepackerStorage> shared() { return storage_; }
    // The chunk's size; nullopt when the package has no such chunk.
    std::optional<uint64_t> chunkSize(const std::string& name) const;
    // Streams the whole chunk to `sink` in pieces; Error when the package
    // has no such chunk or it ends before its recorded size.
    void read(const std::string& name, const std::function<void(const char*, size_t)>& sink);
    // A source that reads the chunk piece by piece (for archive copies).
    std::function<size_t(char*, size_t)> source(const std::string& name);

private:
    std::shared_ptr<RepackerStorage> storage_;
    std::vector<std::wstring> names_;
};

}  // namespace install
