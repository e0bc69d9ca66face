#include "platform/native_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/file_system.h"
#include "platform/posix/posix_path.h"
#include "platform/posix/share_locks.h"

namespace platform {
namespace {

struct ModeRule {
    int flags;
    unsigned access;
    unsigned shared;
};

ModeRule ruleFor(FileMode mode) {
    using namespace posix;
    switch (mode) {
        case FileMode::Read: return {O_RDONLY, kRead, kRead};
        // Opened read-write so that the share locks (read locks) can be taken.
        case FileMode::Write: return {O_RDWR | O_CREAT | O_TRUNC, kWrite, kWrite};
        case FileMode::ReadWrite: return {O_RDWR, kRead | kWrite, kRead | kWrite};
        case FileMode::ReadDeleteOnClose: return {O_RDONLY, kRead | kDelete, kRead | kDelete};
    }
    return {O_RDONLY, kRead, kRead};
}

}  // namespace

NativeFile::~NativeFile() { close(); }

bool NativeFile::open(const std::wstring& path, FileMode mode) {
    close();
    if (isReadOnly(path)) setReadOnly(path, false);
    const ModeRule rule = ruleFor(mode);
    const std::string native = posix::nativePath(path);
    // Truncation waits until the share check has passed, as on Windows.
    const int fd = ::open(native.c_str(), (rule.flags & ~O_TRUNC) | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || !posix::acquireShareLocks(fd, rule.access, rule.shared)) {
        ::close(fd);
        return false;
    }
    // An empty file is left alone: ext4 takes a truncation to zero as the
    // start of a rewrite and forces the new data to disk when it is closed.
    struct stat now {};
    if ((rule.flags & O_TRUNC) && (fstat(fd, &now) != 0 || now.st_size > 0) && ftruncate(fd, 0) != 0) {
        ::close(fd);
        return false;
    }
    handle_ = fd;
    if (mode == FileMode::ReadDeleteOnClose) deleteOnClose_ = path;
    return true;
}

void NativeFile::close() {
    if (handle_ == kInvalid) return;
    ::close(static_cast<int>(handle_));
    handle_ = kInvalid;
    if (!deleteOnClose_.empty()) {
        ::unlink(posix::nativePath(deleteOnClose_).c_str());
        deleteOnClose_.clear();
    }
}

int64_t NativeFile::read(void* buffer, size_t count) {
    for (;;) {
        const ssize_t n = ::read(static_cast<int>(handle_), buffer, count);
        if (n >= 0 || errno != EINTR) return n;
    }
}

int64_t NativeFile::write(const void* data, size_t count) {
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(static_cast<int>(handle_), p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return done > 0 ? static_cast<int64_t>(done) : -1;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

int64_t NativeFile::seek(int64_t offset, SeekOrigin origin) {
    const int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::End ? SEEK_END : SEEK_CUR;
    const off_t pos = ::lseek(static_cast<int>(handle_), static_cast<off_t>(offset), whence);
    return pos < 0 ? -1 : static_cast<int64_t>(pos);
}

int64_t NativeFile::size() {
    struct stat st {};
    if (fstat(static_cast<int>(handle_), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

int64_t NativeFile::copyRangeTo(NativeFile& destination, int64_t offset, int64_t length) {
    const int in = static_cast<int>(handle_), out = static_cast<int>(destination.handle_);
    off_t from = static_cast<off_t>(offset);
    int64_t done = 0;
    // In the kernel first; a file system that cannot do that gets a buffer.
    while (done < length) {
        const ssize_t n = ::copy_file_range(in, &from, out, nullptr, static_cast<size_t>(length - done), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) && done == 0) break;
        if (n < 0) return -1;
        if (n == 0) return done;
        done += n;
    }
    if (done == length) return done;
    std::vector<char> buffer(static_cast<size_t>(std::min<int64_t>(length, 1 << 20)));
    while (done < length) {
        const size_t piece = static_cast<size_t>(std::min<int64_t>(length - done, static_cast<int64_t>(buffer.size())));
        const ssize_t n = ::pread(in, buffer.data(), piece, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        if (destination.write(buffer.data(), static_cast<size_t>(n)) != n) return -1;
        done += n;
    }
    return done;
}

}  // namespace platform
