#pragma once
// One open file of the operating system, with the four access/sharing modes the
// program uses. Failures are answers (false, -1); the file layer above turns
// them into exceptions.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

enum class FileMode {
    Read = 0,               // read; others may read; must exist
    Write = 1,              // write; others may write; truncated or created
    ReadWrite = 2,          // read and write; others may read and write; must exist
    ReadDeleteOnClose = 3,  // read; others may read and delete; removed when closed
};

enum class SeekOrigin { Begin, End, Current };

class NativeFile {
public:
    NativeFile() = default;
    ~NativeFile();
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;

    // Clears a read-only mark on an existing file before opening it.
    bool open(const std::wstring& path, FileMode mode);
    void close();
    bool isOpen() const { return handle_ != kInvalid; }

    // Bytes transferred, 0 at end of file, -1 when the system refuses.
    int64_t read(void* buffer, size_t count);
    int64_t write(const void* data, size_t count);
    // New absolute position, or -1 (for example a position before the start).
    int64_t seek(int64_t offset, SeekOrigin origin);
    // Current size of the open file, -1 on failure.
    int64_t size();
    // Copies `length` bytes from `offset` in this file to the current position
    // of `destination`, within the system where it can (no trip through the
    // program's memory). Bytes copied, fewer when this file ends first, or -1
    // when the system refuses. This file's own position is left undefined.
    int64_t copyRangeTo(NativeFile& destination, int64_t offset, int64_t length);

private:
    static constexpr intptr_t kInvalid = -1;
    intptr_t handle_ = kInvalid;
    std::wstring deleteOnClose_;  // POSIX removes the file itself at close
};

}  // namespace platform
