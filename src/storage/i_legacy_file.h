#pragma once
#include <cstdint>
#include <string>

// The open modes of ILegacyFile::Open (the values are fixed).
namespace FileOpenMode {
inline constexpr int kRead = 0;               // read, shared for reading, must exist
inline constexpr int kWrite = 1;              // write, shared for writing, truncated or created
inline constexpr int kReadWrite = 2;          // read and write, shared for both, must exist
inline constexpr int kReadDeleteOnClose = 3;  // read, shared for reading and deleting, removed when closed
}  // namespace FileOpenMode

// The origins of ILegacyFile::Seek (the values are fixed).
namespace SeekFrom {
inline constexpr int kBegin = 0;    // from the start
inline constexpr int kEnd = 1;      // backwards from the end
inline constexpr int kCurrent = 2;  // from the current position
}  // namespace SeekFrom

// One open file with fixed open modes; failures are FileException.
class ILegacyFile {
public:
    virtual ~ILegacyFile() = default;
    virtual bool Open(const std::string& path, int mode) = 0;
    virtual bool Open(const std::wstring& path, int mode) = 0;
    virtual void Close() = 0;
    virtual uint32_t Read(void* buffer, uint32_t count) = 0;
    virtual uint32_t Write(const void* buffer, uint32_t count) = 0;
    virtual uint32_t Seek(uint32_t offset, int origin) = 0;
    virtual uint32_t Tell() = 0;
    virtual bool CanOpen(const std::wstring& path) = 0;
};
