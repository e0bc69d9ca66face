#pragma once
// A file with the program's four open modes (FileOpenMode) and seek origins
// (SeekFrom). Positions are 32-bit, as in every format the program handles.
// Failures are FileException carrying the system's reason.
#include "platform/native_file.h"
#include "storage/i_legacy_file.h"

class BasicFile : public ILegacyFile {
public:
    BasicFile() = default;
    ~BasicFile() override { Close(); }

    bool Open(const std::string& path, int mode) override;
    bool Open(const std::wstring& path, int mode) override;
    void Close() override;
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(const void* buffer, uint32_t count) override;
    uint32_t Seek(uint32_t offset, int origin) override;
    uint32_t Tell() override { return Seek(0, SeekFrom::kCurrent); }
    bool CanOpen(const std::wstring& path) override;

    bool IsOpen() const { return file_.isOpen(); }
    const std::wstring& Path() const { return path_; }
    // Why the last Open failed; empty after a successful one.
    const std::error_code& OpenError() const { return openError_; }
    // Size of the open file in bytes (may exceed what 32-bit positions reach).
    uint64_t Size();
    // Cuts or extends (with zeros) the file; the position stays.
    void SetSize(uint64_t size);
    // Returns once the file's data are on the disk.
    void Flush();
    // Writes `count` zero bytes at the current position.
    void WriteZeros(uint64_t count);
    // What CopyRangeTo does when this file ends before the range does.
    enum class ShortSource { Fail, FillZeros };
    // Copies `length` bytes from `offset` of this file to the current position
    // of `destination` (which may be this file: the ranges must not overlap).
    // This file's position is undefined after.
    void CopyRangeTo(BasicFile& destination, uint64_t offset, uint64_t length, ShortSource shortSource = ShortSource::Fail);
    void CopyRangeTo(platform::NativeFile& destination, uint64_t offset, uint64_t length,
                     ShortSource shortSource = ShortSource::Fail);

private:
    platform::NativeFile file_;
    std::wstring path_;
    std::error_code openError_;
};

class LegacyFile : public BasicFile {};
