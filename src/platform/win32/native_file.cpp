/*
 * NativeFile holds a Win32 file handle inside a State that exists only while a file is open, so
 * isOpen just tests for State. open turns a FileMode into access, sharing and creation flags.
 * read, write and copyRangeTo move data in pieces of at most 1 GiB until the full count is moved
 * or the file ends. Every member except open, close and isOpen expects an open file and uses the
 * handle without checking. open, read, write, setSize, flush and copyRangeTo first ask
 * injectedFault, so a test can make them fail.
 */
#include "platform/native_file.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/fault_injection.h"
#include "platform/system_error.h"

namespace platform {

// Created by a successful open and reset by close.
struct NativeFile::State {
    HANDLE handle = INVALID_HANDLE_VALUE;
};

namespace {

// ReadFile and WriteFile move at most 4 GiB - 1 at a time; smaller steps keep
// the counts in a DWORD.
constexpr size_t kMaxTransfer = 1u << 30;

}  // namespace

NativeFile::NativeFile() = default;
// Closing here releases the handle of a file left open.
NativeFile::~NativeFile() { close(); }

bool NativeFile::isOpen() const { return state_ != nullptr; }

std::error_code NativeFile::open(const std::wstring& path, FileMode mode) {
    // A file already open is closed first, even if the new open then fails.
    close();
    if (auto fault = injectedFault(FileCall::Open)) return fault;
    // In every mode but CreateNew, including Read, a read-only file loses that bit before opening
    // so write access is possible. The bit is not set again on close. A failed attribute change is
    // ignored and left for CreateFileW to report.
    if (mode != FileMode::CreateNew) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    }

    DWORD access = GENERIC_READ, share = FILE_SHARE_READ, disposition = OPEN_EXISTING;
    DWORD flags = FILE_ATTRIBUTE_NORMAL;
    switch (mode) {
        case FileMode::Read: break;
        case FileMode::Write:
            // Creates the file or truncates an existing one; others may write to it meanwhile but
            // not read it.
            access = GENERIC_WRITE, share = FILE_SHARE_WRITE, disposition = CREATE_ALWAYS;
            break;
        case FileMode::ReadWrite:
            access = GENERIC_READ | GENERIC_WRITE, share = FILE_SHARE_READ | FILE_SHARE_WRITE;
            break;
        case FileMode::ReadDeleteOnClose:
            access = GENERIC_READ | DELETE, share = FILE_SHARE_READ | FILE_SHARE_DELETE;
            // The system deletes the file when its last handle is closed.
            flags |= FILE_FLAG_DELETE_ON_CLOSE;
            break;
        case FileMode::CreateNew:
            // Fails if anything already has the name; the flag makes a reparse point be opened
            // itself, not followed.
            access = GENERIC_READ | GENERIC_WRITE, share = FILE_SHARE_READ, disposition = CREATE_NEW;
            flags |= FILE_FLAG_OPEN_REPARSE_POINT;
            break;
    }
    const HANDLE h = CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) return lastSystemError();
    // State is made only after CreateFileW succeeds, so a failed open leaves the object closed.
    state_ = std::make_unique<State>();
    state_->handle = h;
    return {};
}

void NativeFile::close() {
    if (!state_) return;
    CloseHandle(state_->handle);
    state_.reset();
}

// Returns fewer bytes than asked only at end of file, when ReadFile moves nothing: asking for 10
// bytes with 4 left returns 4.
Result<size_t> NativeFile::read(void* buffer, size_t count) {
    if (auto fault = injectedFault(FileCall::Read)) return fault;
    char* p = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        DWORD n = 0;
        const DWORD piece = static_cast<DWORD>(std::min(count - done, kMaxTransfer));
        if (!ReadFile(state_->handle, p + done, piece, &n, nullptr)) return lastSystemError();
        if (n == 0) break;
        done += n;
    }
    return done;
}

// WriteFile may take fewer bytes than asked (a pipe, a full disk): the rest is
// written again until all is out or the system names its reason.
std::error_code NativeFile::write(const void* data, size_t count) {
    if (auto fault = injectedFault(FileCall::Write)) return fault;
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < count) {
        DWORD n = 0;
        const DWORD piece = static_cast<DWORD>(std::min(count - done, kMaxTransfer));
        if (!WriteFile(state_->handle, p + done, piece, &n, nullptr)) return lastSystemError();
        // A write that moves nothing would loop forever, so it is reported as a full disk.
        if (n == 0) return systemError(ERROR_DISK_FULL);
        done += n;
    }
    return {};
}

// Returns the new absolute position; Current moves relative to the handle's present pointer.
Result<uint64_t> NativeFile::seek(int64_t offset, SeekOrigin origin) {
    const DWORD method = origin == SeekOrigin::Begin ? FILE_BEGIN : origin == SeekOrigin::End ? FILE_END : FILE_CURRENT;
    LARGE_INTEGER distance, position;
    distance.QuadPart = offset;
    if (!SetFilePointerEx(state_->handle, distance, &position, method)) return lastSystemError();
    return static_cast<uint64_t>(position.QuadPart);
}

Result<uint64_t> NativeFile::size() {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(state_->handle, &size)) return lastSystemError();
    return static_cast<uint64_t>(size.QuadPart);
}

// Sets the end of file through the handle, so the file pointer is not moved.
std::error_code NativeFile::setSize(uint64_t size) {
    if (auto fault = injectedFault(FileCall::SetSize)) return fault;
    FILE_END_OF_FILE_INFO end;
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    if (!SetFileInformationByHandle(state_->handle, FileEndOfFileInfo, &end, sizeof end)) return lastSystemError();
    return {};
}

// Waits until the system has written the file's cached data to the device.
std::error_code NativeFile::flush() {
    if (auto fault = injectedFault(FileCall::Flush)) return fault;
    if (!FlushFileBuffers(state_->handle)) return lastSystemError();
    return {};
}

// Windows has no in-system copy of a range between two open files; the data
// pass through one buffer. Reads and writes name their offsets, so the two
// files may be one (for ranges that do not overlap).
Result<uint64_t> NativeFile::copyRangeTo(NativeFile& destination, uint64_t offset, uint64_t length) {
    if (auto fault = injectedFault(FileCall::Copy)) return fault;
    // Copied bytes start at the destination's current pointer, which is moved past them at the
    // end, as a plain write would move it.
    const auto target = destination.seek(0, SeekOrigin::Current);
    if (!target) return target.error();
    // The buffer is never larger than 1 MiB or the length: a 300-byte copy uses 300 bytes, and a
    // zero length copies nothing and leaves the pointer where it was.
    std::vector<char> buffer(static_cast<size_t>(std::min<uint64_t>(length, 1 << 20)));
    uint64_t done = 0;
    while (done < length) {
        OVERLAPPED at{};
        // The 64-bit offset is split into the two OVERLAPPED halves: 0x100000005 gives Offset 5
        // and OffsetHigh 1.
        at.Offset = static_cast<DWORD>(offset + done);
        at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
        DWORD n = 0;
        const DWORD piece = static_cast<DWORD>(std::min<uint64_t>(length - done, buffer.size()));
        if (!ReadFile(state_->handle, buffer.data(), piece, &n, &at)) {
            const std::error_code error = lastSystemError();
            // A read at or past the end may fail with ERROR_HANDLE_EOF instead of moving zero
            // bytes; both end the copy early, so the result can be below length.
            if (error.value() == ERROR_HANDLE_EOF) break;
            return error;
        }
        if (n == 0) break;
        // A write may take fewer bytes than given, so the chunk is written on at consecutive
        // destination offsets until all of it is out.
        for (DWORD written = 0; written < n;) {
            OVERLAPPED to{};
            const uint64_t position = *target + done + written;
            to.Offset = static_cast<DWORD>(position);
            to.OffsetHigh = static_cast<DWORD>(position >> 32);
            DWORD w = 0;
            if (!WriteFile(destination.state_->handle, buffer.data() + written, n - written, &w, &to))
                return lastSystemError();
            if (w == 0) return systemError(ERROR_DISK_FULL);
            written += w;
        }
        done += n;
    }
    // Puts the destination pointer just after the copied bytes; the result is the number of bytes
    // copied.
    const auto end = destination.seek(static_cast<int64_t>(*target + done), SeekOrigin::Begin);
    if (!end) return end.error();
    return done;
}

}  // namespace platform
