// POSIX stand-in for a named paging-file section: a small file in the
// user's shared-memory folder, mapped by every holder. Holding the name is a
// shared open-file-description lock on one byte of it, which the kernel drops
// when the holder closes it, exits or crashes; so a name nobody holds is
// recognised at once and its block created anew, and no stale state survives.
// A second lock byte serialises opening and closing between processes.
#include "platform/shared_section.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/text_encoding.h"

namespace platform {
namespace {

constexpr off_t kGuardByte = 0;   // held exclusively while opening or closing
constexpr off_t kHolderByte = 1;  // held shared by every holder of the name

bool setLock(int fd, short type, off_t byte, bool wait) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    int result;
    do {
        result = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

std::string sectionFolder() {
    struct stat st {};
    if (::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

// One file per user and name; the name is spelled in hex so that any text is
// a valid file name.
std::string sectionPath(const std::wstring& name) {
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : wideToUtf8Lossy(name)) {
        hex.push_back(kHex[c >> 4]);
        hex.push_back(kHex[c & 15]);
    }
    return sectionFolder() + "/gearsmithy-section-" + std::to_string(::getuid()) + "-" + hex;
}

bool sameFile(int fd, const std::string& path) {
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

}  // namespace

SharedSection::~SharedSection() { close(); }

SharedSection::Opened SharedSection::open(const std::wstring& name, size_t size) {
    close();
    const std::string path = sectionPath(name);
    if (path.size() - path.rfind('/') > 255) return Opened::CannotCreate;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return Opened::CannotCreate;
        if (!setLock(fd, F_WRLCK, kGuardByte, true)) {
            ::close(fd);
            return Opened::CannotCreate;
        }
        // The last holder may have removed the file after we opened it and
        // before we got the guard: start again on the file the name has now.
        if (!sameFile(fd, path)) {
            ::close(fd);
            continue;
        }
        Opened result;
        if (setLock(fd, F_WRLCK, kHolderByte, false)) {
            // Nobody holds the name: whatever the file holds is left over.
            result = ::ftruncate(fd, 0) == 0 && ::ftruncate(fd, static_cast<off_t>(size)) == 0 &&
                             setLock(fd, F_RDLCK, kHolderByte, false)
                         ? Opened::CreatedNew
                         : Opened::CannotCreate;
        } else {
            struct stat st {};
            result = setLock(fd, F_RDLCK, kHolderByte, false) && ::fstat(fd, &st) == 0 &&
                             st.st_size >= static_cast<off_t>(size)
                         ? Opened::OpenedExisting
                         : Opened::CannotOpenExisting;
        }
        void* view = MAP_FAILED;
        if (result == Opened::CreatedNew || result == Opened::OpenedExisting) {
            view = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (view == MAP_FAILED)
                result = result == Opened::CreatedNew ? Opened::CannotCreate : Opened::CannotOpenExisting;
        }
        if (view == MAP_FAILED) {
            ::close(fd);  // drops both locks
            return result;
        }
        setLock(fd, F_UNLCK, kGuardByte, false);
        handle_ = fd;
        view_ = view;
        size_ = size;
        path_ = path;
        return result;
    }
    return Opened::CannotCreate;
}

void SharedSection::close() {
    if (handle_ < 0) return;
    const int fd = static_cast<int>(handle_);
    ::munmap(view_, size_);
    // The last holder removes the file, so that names leave nothing behind.
    if (setLock(fd, F_WRLCK, kGuardByte, true) && setLock(fd, F_WRLCK, kHolderByte, false)) ::unlink(path_.c_str());
    ::close(fd);
    handle_ = -1;
    view_ = nullptr;
    size_ = 0;
    path_.clear();
}

}  // namespace platform
