#pragma once
// A version-2 IMG archive of the game, changed in place.
//
// Layout: the directory (see img_directory.h), then the files, each a whole
// number of sectors. Directory changes stay in memory until WriteDirectory;
// data moves and appends go to the file at once, always past its end.
//
// Every change is undoable until it is complete: the first one starts an undo
// file beside the archive (storage/undo_journal.h) that keeps the archive's
// size, and WriteDirectory saves the bytes it overwrites there before writing.
// WriteDirectory flushes the archive and drops the undo file; Close without a
// WriteDirectory after the last change undoes it, and so does the next Open
// when the process died on the way. An installation may hold the undo file
// past WriteDirectory (HoldUndoFor) to undo a finished archive later.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archives/i_game_archive.h"
#include "archives/img_directory.h"
#include "storage/legacy_file.h"
#include "storage/undo_journal.h"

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
    // Closes the archive: unfinished changes are undone (see Close).
    ~GtaIMG2() override { Close(); }

    // Fails with an Error unless the name can be stored and read back exactly:
    // 1 to 23 bytes, none of them zero.
    static void RequireStorableName(const std::string& name);
    // Fails with an Error unless the name can be looked up: 1 to 24 bytes (a
    // name may fill its whole field, as some tools write it), none of them zero.
    static void RequireLookupName(const std::string& name);

    // Supplies bytes: fills up to `count` bytes of `buffer`, returns how many
    // (0 only when the source has ended).
    using ByteSource = std::function<size_t(char* buffer, size_t count)>;
    // Takes the next `size` bytes.
    using ByteSink = std::function<void(const char* data, size_t size)>;
    // Told the bytes copied so far during a long copy.
    using CopyProgress = std::function<void(uint64_t bytesCopied)>;

    // How the data of an added entry ends: padded like every add (always at
    // least one zero byte, so a whole number of sectors gains a sector), or
    // exactly to the sector (bytes extracted earlier, put back as they were).
    enum class EndPadding { AtLeastOneByte, ToSector };
    // Adds or replaces `name` with exactly `size` bytes from `source` (Error
    // when it ends early), as AddFile does with a file.
    void AddFrom(const std::string& name, uint64_t size, const ByteSource& source,
                 const CopyProgress& progress = {}, EndPadding padding = EndPadding::AtLeastOneByte);
    // Streams the entry's bytes, whole sectors as stored, to `sink`; false
    // when the archive has no such entry.
    bool ExtractTo(const std::string& name, const ByteSink& sink);
    // The bytes the entry takes in the archive (whole sectors); nullopt when
    // there is no such entry.
    std::optional<uint64_t> EntryBytes(const std::string& name);

    // Keeps the undo file of this archive's changes for `owner` (an
    // installation that restores or discards it through UndoJournal itself):
    // WriteDirectory and Close then leave it in place. Call before changing.
    void HoldUndoFor(const std::string& owner);
    // Replaces the archive by its optimized copy, durably, and reopens it.
    // Not while changes are unfinished.
    void RebuildInPlace();
    // Bytes the undo file of the current change holds.
    uint64_t UndoSize() const { return undo_.Size(); }
    const std::wstring& Path() const { return path_; }
    // Why the last Open, or the last AddFile's source, could not be opened.
    const std::error_code& OpenError() const { return openError_; }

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
    uint64_t appendFrom(const ByteSource& source, uint64_t bytes, const char* writeFailure,
                        const CopyProgress& progress = {});
    // The room checks and the append of AddFile and AddFrom, for a name
    // already checked: `append` writes the entry's `size` bytes at the end of
    // the archive and returns how many it wrote, which add returns.
    uint64_t add(const std::string& name, uint64_t size, const std::function<uint64_t()>& append,
                 EndPadding padding = EndPadding::AtLeastOneByte);
    void seekTo(uint64_t position);
    // Starts the undo file at the first change after opening or committing.
    void beginChange();
    // Writes the optimized copy into `destination`.
    void writeOptimizedCopy(platform::NativeFile& destination);
    void recomputeFirstDataSector();
    void requireGrowthFits(uint64_t extraBytes);

    bool open_ = false;
    LegacyFile file_;
    std::wstring path_;
    UndoJournal undo_;
    std::string undoOwner_;
    bool dirty_ = false;  // changed since the last WriteDirectory
    std::error_code openError_;
    std::vector<Entry> entries_;
    uint32_t count_ = 0;
    uint32_t firstDataSector_ = kNoDataSector;
};
