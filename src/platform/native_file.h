#pragma once
// One open file of the operating system, with the access and sharing modes the
// program uses. Every failure carries the system's reason; the file layer
// above turns it into the program's exceptions.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>

#include "platform/result.h"

namespace platform {

enum class FileMode {
    Read = 0,               // read; others may read; must exist
    Write = 1,              // write; others may write; truncated or created
    ReadWrite = 2,          // read and write; others may read and write; must exist
    ReadDeleteOnClose = 3,  // read; others may read and delete; removed when closed
    // Read and write; others may read. Created here and now: fails with
    // file_exists when anything, a link included, already has the name, so a
    // planted link is never written through.
    CreateNew = 4,
};

enum class SeekOrigin { Begin, End, Current };

class NativeFile {
public:
    NativeFile();
    ~NativeFile();
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;

    // Clears a read-only mark on an existing file before opening it (not for
    // CreateNew).
    [[nodiscard]] std::error_code open(const std::wstring& path, FileMode mode);
    void close();
    bool isOpen() const;

    // Reads up to `count` bytes; fewer only when the file ends (0 at its end).
    [[nodiscard]] Result<size_t> read(void* buffer, size_t count);
    // Writes all `count` bytes or reports why it could not.
    [[nodiscard]] std::error_code write(const void* data, size_t count);
    // Writes `count` zero bytes at the current position.
    [[nodiscard]] std::error_code writeZeros(uint64_t count);
    // New absolute position; a position before the start is invalid_argument.
    [[nodiscard]] Result<uint64_t> seek(int64_t offset, SeekOrigin origin);
    [[nodiscard]] Result<uint64_t> size();
    // Cuts the file or extends it with zeros; the position stays.
    [[nodiscard]] std::error_code setSize(uint64_t size);
    // Returns once the file's data and size are on the disk.
    [[nodiscard]] std::error_code flush();
    // Copies `length` bytes from `offset` in this file to the current position
    // of `destination`, within the system where it can (no trip through the
    // program's memory). Bytes copied, fewer when this file ends first. This
    // file's own position is left undefined.
    [[nodiscard]] Result<uint64_t> copyRangeTo(NativeFile& destination, uint64_t offset, uint64_t length);

private:
    struct State;  // the platform's handle and what else it needs
    std::unique_ptr<State> state_;
};

}  // namespace platform
