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
#include <cstdint>
#include <cstdlib>

#include "platform/hex_text.h"
#include "platform/result.h"
#include "platform/system_error.h"
#include "platform/text_encoding.h"

namespace platform {

struct SharedSection::State {
    int fd = -1;  // none for a block without a name
    void* view = nullptr;
    size_t size = 0;
    std::string path;  // the file that stands in for the name
};

namespace {

constexpr off_t kGuardByte = 0;   // held exclusively while opening or closing
constexpr off_t kHolderByte = 1;  // held shared by every holder of the name

std::error_code setLock(int fd, short type, off_t byte, bool wait) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    int result;
    do {
        result = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? std::error_code() : lastSystemError();
}

// Another holder's lock answers a test without waiting.
bool heldByOther(const std::error_code& error) {
    return error == std::errc::resource_unavailable_try_again || error == std::errc::permission_denied;
}

// The user's runtime folder stands for Windows's session namespace: names
// live per login session there, as they do on Windows.
std::string sectionFolder() {
    struct stat st {};
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && *runtime && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && ::access(runtime, W_OK) == 0)
        return runtime;
    if (::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

// The name as this session's namespace holds it, or Windows's refusal.
// Windows reads a leading "Local\" as this session's namespace, where names
// without it live too, and "Global\" as the namespace of all sessions; any
// other backslash would name a folder of objects that does not exist. A
// global name keeps its backslash, which no other name has.
Result<std::wstring> namespacedName(const std::wstring& name) {
    std::wstring rest = name, space;
    if (rest.rfind(L"Local\\", 0) == 0) {
        rest.erase(0, 6);
        if (rest.empty()) return std::make_error_code(std::errc::invalid_argument);
    } else if (rest.rfind(L"Global\\", 0) == 0) {
        rest.erase(0, 7);
        if (rest.empty()) return std::make_error_code(std::errc::invalid_argument);
        space = L"\\";
    }
    if (rest.find(L'\\') != std::wstring::npos) return std::make_error_code(std::errc::no_such_file_or_directory);
    return space + rest;
}

// One file per user and name. The name is spelled in hex, so that any text is
// a valid file name; a name too long for a file name keeps its first bytes
// and a hash of all of them, as Windows has no such limit.
std::string sectionPath(const std::wstring& name) {
    const std::string bytes = wideToUtf8Lossy(name);
    std::string hex = hexText(bytes.data(), bytes.size());
    constexpr size_t kKept = 128;
    if (hex.size() > kKept) {
        uint64_t hash = 14695981039346656037u;  // FNV-1a
        for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211u;
        unsigned char hashBytes[8];  // most significant first
        for (int i = 0; i < 8; ++i) hashBytes[i] = static_cast<unsigned char>(hash >> (56 - 8 * i));
        hex.resize(kKept);
        hex += "-" + hexText(hashBytes, sizeof hashBytes);
    }
    return sectionFolder() + "/gearsmithy-section-" + std::to_string(::getuid()) + "-" + hex;
}

bool sameFile(int fd, const std::string& path) {
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// Under the guard: takes the holder lock of a free name and sizes its block
// anew, or joins the holders of a held one.
SharedSection::Opening claim(int fd, size_t size) {
    using Opened = SharedSection::Opened;
    const std::error_code alone = setLock(fd, F_WRLCK, kHolderByte, false);
    if (!alone) {
        // Nobody holds the name: whatever the file holds is left over.
        std::error_code error;
        if (::ftruncate(fd, 0) != 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) error = lastSystemError();
        if (!error) error = setLock(fd, F_RDLCK, kHolderByte, false);
        return {error ? Opened::CannotCreate : Opened::CreatedNew, error};
    }
    if (!heldByOther(alone)) return {Opened::CannotOpenExisting, alone};
    std::error_code error = setLock(fd, F_RDLCK, kHolderByte, false);
    struct stat st {};
    if (!error && ::fstat(fd, &st) != 0) error = lastSystemError();
    if (!error && st.st_size < static_cast<off_t>(size)) error = std::make_error_code(std::errc::permission_denied);
    return {error ? Opened::CannotOpenExisting : Opened::OpenedExisting, error};
}

}  // namespace

SharedSection::SharedSection() = default;
SharedSection::~SharedSection() { close(); }

void* SharedSection::view() const { return state_ ? state_->view : nullptr; }

SharedSection::Opening SharedSection::open(const std::wstring& name, size_t size) {
    close();
    // An empty name is no name: every open makes a block of its own, as
    // Windows makes an unnamed section.
    if (name.empty()) {
        void* view = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (view == MAP_FAILED) return {Opened::CannotCreate, lastSystemError()};
        state_ = std::make_unique<State>(State{-1, view, size, {}});
        return {Opened::CreatedNew, {}};
    }
    const auto inNamespace = namespacedName(name);
    if (!inNamespace) return {Opened::CannotCreate, inNamespace.error()};
    const std::string path = sectionPath(*inNamespace);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return {Opened::CannotCreate, lastSystemError()};
        if (auto error = setLock(fd, F_WRLCK, kGuardByte, true)) {
            ::close(fd);
            return {Opened::CannotCreate, error};
        }
        // The last holder may have removed the file after we opened it and
        // before we got the guard: start again on the file the name has now.
        if (!sameFile(fd, path)) {
            ::close(fd);
            continue;
        }
        Opening result = claim(fd, size);
        void* view = MAP_FAILED;
        if (!result.error) {
            view = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (view == MAP_FAILED)
                result = {result.opened == Opened::CreatedNew ? Opened::CannotCreate : Opened::CannotOpenExisting,
                          lastSystemError()};
        }
        if (view == MAP_FAILED) {
            ::close(fd);  // drops both locks
            return result;
        }
        (void)setLock(fd, F_UNLCK, kGuardByte, false);
        state_ = std::make_unique<State>(State{fd, view, size, path});
        return result;
    }
    return {Opened::CannotCreate, std::make_error_code(std::errc::resource_unavailable_try_again)};
}

void SharedSection::close() {
    if (!state_) return;
    ::munmap(state_->view, state_->size);
    if (state_->fd < 0) {
        state_.reset();
        return;
    }
    // The last holder removes the file, so that names leave nothing behind.
    if (!setLock(state_->fd, F_WRLCK, kGuardByte, true) && !setLock(state_->fd, F_WRLCK, kHolderByte, false))
        ::unlink(state_->path.c_str());
    ::close(state_->fd);
    state_.reset();
}

}  // namespace platform
