#include "platform/native_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/fault_injection.h"
#include "platform/file_system.h"
#include "platform/posix/posix_path.h"
#include "platform/posix/share_locks.h"
#include "platform/system_error.h"

namespace platform {

struct NativeFile::State {
    int fd = -1;
    std::string deleteOnClose;  // POSIX removes the file itself at close
    uint64_t writtenSinceWriteBack = 0;  // bytes written since write-back was last started
};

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
        case FileMode::CreateNew: return {O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, kRead | kWrite, kRead};
    }
    return {O_RDONLY, kRead, kRead};
}

// Bytes a copy hands the kernel at a time before it starts writing them back.
constexpr uint64_t kWriteBackPiece = 16 << 20;

std::error_code closeAfter(int fd, std::error_code error) {
    ::close(fd);
    return error;
}

}  // namespace

NativeFile::NativeFile() = default;
NativeFile::~NativeFile() { close(); }

bool NativeFile::isOpen() const { return state_ != nullptr; }

std::error_code NativeFile::open(const std::wstring& path, FileMode mode) {
    close();
    if (auto fault = injectedFault(FileCall::Open)) return fault;
    if (mode != FileMode::CreateNew && isReadOnly(path)) (void)setReadOnly(path, false);
    const ModeRule rule = ruleFor(mode);
    const std::string native = posix::nativePath(path);
    // Truncation waits until the share check has passed, as on Windows.
    const int fd = ::open(native.c_str(), (rule.flags & ~O_TRUNC) | O_CLOEXEC, 0666);
    if (fd < 0) return lastSystemError();
    struct stat st {};
    if (fstat(fd, &st) != 0) return closeAfter(fd, lastSystemError());
    if (S_ISDIR(st.st_mode)) return closeAfter(fd, std::make_error_code(std::errc::is_a_directory));
    if (!posix::acquireShareLocks(fd, rule.access, rule.shared))
        return closeAfter(fd, std::make_error_code(std::errc::device_or_resource_busy));
    // An empty file is left alone: ext4 takes a truncation to zero as the
    // start of a rewrite and forces the new data to disk when it is closed.
    if ((rule.flags & O_TRUNC) && st.st_size > 0 && ftruncate(fd, 0) != 0) return closeAfter(fd, lastSystemError());
    state_ = std::make_unique<State>();
    state_->fd = fd;
    if (mode == FileMode::ReadDeleteOnClose) state_->deleteOnClose = native;
    return {};
}

void NativeFile::close() {
    if (!state_) return;
    ::close(state_->fd);
    if (!state_->deleteOnClose.empty()) ::unlink(state_->deleteOnClose.c_str());
    state_.reset();
}

Result<size_t> NativeFile::read(void* buffer, size_t count) {
    if (auto fault = injectedFault(FileCall::Read)) return fault;
    char* p = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(state_->fd, p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return lastSystemError();
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

std::error_code NativeFile::write(const void* data, size_t count) {
    if (auto fault = injectedFault(FileCall::Write)) return fault;
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(state_->fd, p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return lastSystemError();
        // A write that takes nothing and names no reason has found no room.
        if (n == 0) return std::make_error_code(std::errc::no_space_on_device);
        done += static_cast<size_t>(n);
    }
    // Large writes start going to the disk as they come, so that the flush
    // that makes them durable has little left to wait for; only a hint.
    state_->writtenSinceWriteBack += count;
    if (state_->writtenSinceWriteBack >= kWriteBackPiece) {
        const off_t end = ::lseek(state_->fd, 0, SEEK_CUR);
        const auto length = static_cast<off_t>(state_->writtenSinceWriteBack);
        if (end >= length) (void)::sync_file_range(state_->fd, end - length, length, SYNC_FILE_RANGE_WRITE);
        state_->writtenSinceWriteBack = 0;
    }
    return {};
}

Result<uint64_t> NativeFile::seek(int64_t offset, SeekOrigin origin) {
    const int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::End ? SEEK_END : SEEK_CUR;
    const off_t pos = ::lseek(state_->fd, static_cast<off_t>(offset), whence);
    if (pos < 0) return lastSystemError();
    return static_cast<uint64_t>(pos);
}

Result<uint64_t> NativeFile::size() {
    struct stat st {};
    if (fstat(state_->fd, &st) != 0) return lastSystemError();
    return static_cast<uint64_t>(st.st_size);
}

std::error_code NativeFile::setSize(uint64_t size) {
    if (auto fault = injectedFault(FileCall::SetSize)) return fault;
    if (size > static_cast<uint64_t>(INT64_MAX)) return std::make_error_code(std::errc::file_too_large);
    while (::ftruncate(state_->fd, static_cast<off_t>(size)) != 0)
        if (errno != EINTR) return lastSystemError();
    return {};
}

std::error_code NativeFile::flush() {
    if (auto fault = injectedFault(FileCall::Flush)) return fault;
    while (::fsync(state_->fd) != 0)
        if (errno != EINTR) return lastSystemError();
    return {};
}

Result<uint64_t> NativeFile::copyRangeTo(NativeFile& destination, uint64_t offset, uint64_t length) {
    if (auto fault = injectedFault(FileCall::Copy)) return fault;
    const int in = state_->fd, out = destination.state_->fd;
    off_t from = static_cast<off_t>(offset);
    off_t to = ::lseek(out, 0, SEEK_CUR);
    uint64_t done = 0;
    // In the kernel first; a file system that cannot do that gets a buffer.
    // The copied bytes start on their way to the disk piece by piece, while
    // the next piece is copied: a large copy is nearly always flushed after,
    // and that flush then has little left to wait for. Starting them is only
    // a hint, so its failure is no failure of the copy.
    while (done < length) {
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(length - done, kWriteBackPiece));
        const ssize_t n = ::copy_file_range(in, &from, out, nullptr, piece, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) && done == 0) break;
        if (n < 0) return lastSystemError();
        if (n == 0) return done;
        if (to >= 0) (void)::sync_file_range(out, to, n, SYNC_FILE_RANGE_WRITE);
        to += n;
        done += static_cast<uint64_t>(n);
    }
    if (done == length) return done;
    std::vector<char> buffer(static_cast<size_t>(std::min<uint64_t>(length, 1 << 20)));
    while (done < length) {
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(length - done, buffer.size()));
        const ssize_t n = ::pread(in, buffer.data(), piece, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return lastSystemError();
        if (n == 0) break;
        if (auto error = destination.write(buffer.data(), static_cast<size_t>(n))) return error;
        done += static_cast<uint64_t>(n);
    }
    return done;
}

}  // namespace platform
