#pragma once
// A version-2 IMG archive of the game, changed in place.
//
// Layout: the directory (see img_directory.h), then the files, each a whole
// number of sectors. Directory changes stay in memory until WriteDirectory;
// data moves and appends go to the file at once.
#include <cstdint>
#include <string>
#include <vector>

#include "archives/i_game_archive.h"
#include "archives/img_directory.h"
#include "storage/legacy_file.h"

class GtaIMG2 : public IGameArchive {
public:
    static constexpr uint32_t kSectorSize = ImgDirectory::kSectorSize;
    static constexpr uint32_t kHeaderSize = ImgDirectory::kHeaderSize;
    static constexpr uint32_t kEntrySize = ImgDirectory::kEntrySize;
    static constexpr size_t kNameFieldSize = ImgDirectory::kNameFieldSize;
    // The game reads a name up to its terminating zero within the 24 bytes.
    static constexpr size_t kMaxNameLength = 23;
    // The game reads the size from the first 16-bit field only.
    static constexpr uint32_t kMaxSectorsPerFile = 0xFFFF;
    static constexpr uint32_t kCopyBufferSize = 1 << 20;
    static constexpr uint32_t kNoDataSector = 0xFFFFFFFF;

    using Entry = ImgDirectory::Entry;

    bool Open(const std::wstring& path) override;
    bool ExtractFile(const std::wstring& name, const std::wstring& destinationPath) override;
    bool AddFile(const std::wstring& name, const std::wstring& sourcePath) override;
    bool CreateOptimizedCopy(const std::wstring& destinationPath) override;
    void WriteDirectory() override;
    bool IsOpen() override { return open_; }
    void Close() override;
    bool HasFile(const std::string& name) override;
    void DeleteFile(const std::string& name) override;
    void PrepareForNewFiles(const std::vector<std::string>& names) override;
    ~GtaIMG2() override = default;

    // Fails with an Error unless the name can be stored and read back exactly:
    // 1 to 23 bytes, none of them zero.
    static void RequireStorableName(const std::string& name);

    // The directory in memory, in directory order.
    const std::vector<Entry>& Entries() const { return entries_; }
    uint32_t FirstDataSector() const { return firstDataSector_; }

private:
    Entry* find(const std::string& name);
    void requireOpen(const char* message) const;
    // Appends zeros up to the next sector boundary (a whole sector when the
    // archive is already aligned), and further up to `minimumSector`; returns
    // the sector at which the next data will start.
    uint32_t padEnd(uint32_t minimumSector);
    // Copies `bytes` from `source` at its current position to the end of the
    // archive, at most `bytes`; returns how many were copied.
    uint64_t appendFrom(ILegacyFile& source, uint64_t bytes, const char* writeFailure);
    void seekTo(uint64_t position);
    void recomputeFirstDataSector();
    void requireGrowthFits(uint64_t extraBytes);

    bool open_ = false;
    LegacyFile file_;
    std::vector<Entry> entries_;
    uint32_t count_ = 0;
    uint32_t firstDataSector_ = kNoDataSector;
};
