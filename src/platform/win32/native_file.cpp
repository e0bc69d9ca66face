#include "platform/native_file.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

HANDLE asHandle(intptr_t h) { return reinterpret_cast<HANDLE>(h); }

}  // namespace

NativeFile::~NativeFile() { close(); }

bool NativeFile::open(const std::wstring& path, FileMode mode) {
    close();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);

    DWORD access = GENERIC_READ, share = FILE_SHARE_READ, disposition = OPEN_EXISTING;
    DWORD flags = FILE_ATTRIBUTE_NORMAL;
    switch (mode) {
        case FileMode::Read: break;
        case FileMode::Write:
            access = GENERIC_WRITE, share = FILE_SHARE_WRITE, disposition = CREATE_ALWAYS;
            break;
        case FileMode::ReadWrite:
            access = GENERIC_READ | GENERIC_WRITE, share = FILE_SHARE_READ | FILE_SHARE_WRITE;
            break;
        case FileMode::ReadDeleteOnClose:
            access = GENERIC_READ | DELETE, share = FILE_SHARE_READ | FILE_SHARE_DELETE;
            flags |= FILE_FLAG_DELETE_ON_CLOSE;
            break;
    }
    const HANDLE h = CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    handle_ = reinterpret_cast<intptr_t>(h);
    return true;
}

void NativeFile::close() {
    if (handle_ == kInvalid) return;
    CloseHandle(asHandle(handle_));
    handle_ = kInvalid;
}

int64_t NativeFile::read(void* buffer, size_t count) {
    DWORD done = 0;
    if (!ReadFile(asHandle(handle_), buffer, static_cast<DWORD>(count), &done, nullptr)) return -1;
    return done;
}

int64_t NativeFile::write(const void* data, size_t count) {
    DWORD done = 0;
    if (!WriteFile(asHandle(handle_), data, static_cast<DWORD>(count), &done, nullptr)) return -1;
    return done;
}

int64_t NativeFile::seek(int64_t offset, SeekOrigin origin) {
    const DWORD method = origin == SeekOrigin::Begin ? FILE_BEGIN : origin == SeekOrigin::End ? FILE_END : FILE_CURRENT;
    LARGE_INTEGER distance, position;
    distance.QuadPart = offset;
    if (!SetFilePointerEx(asHandle(handle_), distance, &position, method)) return -1;
    return position.QuadPart;
}

int64_t NativeFile::size() {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(asHandle(handle_), &size)) return -1;
    return size.QuadPart;
}

// Windows has no in-system copy of a range between two open files; the data
// pass through one buffer.
int64_t NativeFile::copyRangeTo(NativeFile& destination, int64_t offset, int64_t length) {
    if (seek(offset, SeekOrigin::Begin) != offset) return -1;
    std::vector<char> buffer(static_cast<size_t>(std::min<int64_t>(length, 1 << 20)));
    int64_t done = 0;
    while (done < length) {
        const size_t piece = static_cast<size_t>(std::min<int64_t>(length - done, static_cast<int64_t>(buffer.size())));
        const int64_t n = read(buffer.data(), piece);
        if (n < 0) return -1;
        if (n == 0) break;
        if (destination.write(buffer.data(), static_cast<size_t>(n)) != n) return -1;
        done += n;
    }
    return done;
}

}  // namespace platform
