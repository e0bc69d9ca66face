#pragma once
// Writes the uninstall package of one installation: the uninstaller's program
// image first when the package is the uninstaller itself, then the old bytes
// of every file the installation replaces (a chunk named by the file's
// relative path), then the enciphered record ("CFG"). It holds the only copy
// of the originals, so write() closes and flushes it and reports every
// failure.
#include <cstdint>
#include <memory>
#include <string>

#include "gamedata/i_line_edit_recorder.h"
#include "install/uninstall_record.h"
#include "storage/sha1.h"

class RepackerStorage;
class IStorageStream;

namespace install {

class UninstallerPackageBuilder : public ILineEditRecorder {
public:
    // The most a package may hold: its offsets are 32-bit.
    static constexpr uint64_t kMaxPackageSize = UINT32_MAX;

    // Creates the package at `packagePath`, a name nothing else has (the
    // caller journals it). `gameFolder` is what recorded paths are relative to.
    UninstallerPackageBuilder(const std::wstring& packagePath, const std::wstring& gameFolder, UninstallHeader header);
    ~UninstallerPackageBuilder() override;

    // Writes a chunk from a source, in pieces: call begin, then add bytes,
    // then finish. Only one chunk at a time.
    void beginChunk(const std::wstring& name);
    void addBytes(const char* data, size_t size);
    void finishChunk();

    // Records a file put in place: `replaced` when its old bytes were saved
    // as the chunk named by `relativePath` (written just before).
    void addFile(const std::wstring& relativePath, bool replaced, const Sha1::Digest& digestLeft);
    // Records a line edit (the editors call it); the path is made relative.
    void addString(const LineEditRecord& record) override;

    // Adds the record, finishes the container, flushes it to the disk.
    void write();

    const UninstallRecord& record() const { return record_; }
    // Bytes written so far.
    uint64_t size() const;

private:
    std::wstring relative(const std::wstring& path) const;

    std::wstring path_;
    std::wstring gameFolder_;
    std::shared_ptr<RepackerStorage> storage_;
    std::unique_ptr<IStorageStream> chunk_;
    std::vector<char> buffer_;
    UninstallRecord record_;
    uint64_t written_ = 0;
};

// Hex text of a digest.
std::string digestText(const Sha1::Digest& digest);

}  // namespace install
