#pragma once
// A file with the program's four open modes:
//   0 read, shared for reading, must exist;
//   1 write, shared for writing, truncated or created;
//   2 read and write, shared for both, must exist;
//   3 read, shared for reading and deleting, removed when closed.
// Seek origins: 0 from the start, 1 backwards from the end, 2 from the current
// position. Positions are 32-bit, as in every format the program handles.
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
    uint32_t Tell() override { return Seek(0, 2); }
    bool CanOpen(const std::wstring& path) override;

    bool IsOpen() const { return file_.isOpen(); }
    const std::wstring& Path() const { return path_; }
    // Size of the open file in bytes (may exceed what 32-bit positions reach).
    uint64_t Size();

private:
    platform::NativeFile file_;
    std::wstring path_;
};

class LegacyFile : public BasicFile {};
