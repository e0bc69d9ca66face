#pragma once
// The program's chunk container. A file holds each chunk's data followed by its
// name, then the marker "#MRE55!GN#", a table of 16-byte records
// {dataOffset, dataSize, nameOffset, nameLength}, the record count, a reserved
// word and a 21-byte closing tail ending in '*'. A signature area may follow
// the tail; the sign size S counts the tail plus that area, so the table is
// found by counting back from the end of the file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/container_table.h"
#include "storage/i_base_storage.h"
#include "storage/legacy_file.h"

class RepackerStorage : public IBaseStorage, public std::enable_shared_from_this<RepackerStorage> {
public:
    static constexpr uint32_t kUnsignedSignSize = 21;
    static constexpr uint32_t kMaxNameLength = ContainerTable::kMaxNameLength;
    static constexpr uint32_t kReadBufferSize = 1048576;

    using Record = ContainerTable::Record;

    // FileOpenMode::kRead opens an existing container for reading; any other
    // mode (FileOpenMode::kWrite) creates a new one for writing. Always hold
    // the container in a shared pointer: the streams it hands out keep it alive.
    RepackerStorage(const std::wstring& path, int mode, uint32_t signSize);
    ~RepackerStorage() override;

    std::unique_ptr<IStorageStream> GetStreamForReading(const std::wstring& name) override;
    std::unique_ptr<IStorageStream> GetStreamForWriting(const std::wstring& name) override;
    bool HasChunk(const std::wstring& name) override;
    std::vector<std::wstring> GetChunkNames() override;

    // Writes the table and tail of a container being written and closes the
    // file. The destructor does this too, but swallows failures: writers call
    // Close so that a failure to finish the file reaches them.
    void Close();

    // The table as read or as written so far.
    const std::vector<Record>& Records() const { return table_.records; }
    uint32_t Reserved() const { return table_.reserved; }

private:
    friend class RepackerStorageStream;

    void OpenForReading(const std::wstring& path);
    void OpenForWriting(const std::wstring& path);
    bool SelectChunk(const std::wstring& name);
    void RestoreReadPosition();
    size_t ReadSelected(std::vector<char>& buffer, size_t count);
    size_t WritePending(const std::vector<char>& data);
    void FinishPending();
    void WriteMetadata();

    LegacyFile file_;
    ContainerTable table_;
    bool reading_ = false;
    bool writing_ = false;
    bool closed_ = false;

    Record selected_;
    bool hasSelection_ = false;
    uint32_t readPosition_ = 0;

    uint64_t writePosition_ = 0;
    uint32_t pendingOffset_ = 0;
    std::string pendingName_;
    bool hasPending_ = false;

    uint32_t signSize_;
};

class RepackerStorageStream : public IStorageStream {
public:
    explicit RepackerStorageStream(std::shared_ptr<RepackerStorage> storage) : storage_(std::move(storage)) {}
    size_t Read(std::vector<char>& buffer, size_t count) override { return storage_->ReadSelected(buffer, count); }
    size_t Write(const std::vector<char>& data) override { return storage_->WritePending(data); }
    void FinishChunk() override { storage_->FinishPending(); }

private:
    std::shared_ptr<RepackerStorage> storage_;
};

// Sign size of a container at the tail of a signed executable: the size of its
// certificate area and the 8 bytes that precede that area in the file. Files
// the program writes itself are never signed and use kUnsignedSignSize.
uint32_t SignSizeFor(uint32_t certificateAreaSize, const std::vector<char>& bytesBeforeCertificate);
