/*
 * Gives the program's file calls Windows behaviour on top of POSIX. Paths pass through nativePath,
 * the read-only mark is the owner's write permission, and posix::deleteIsDenied stands in for
 * share modes that deny deletion. Calls that can be made to fail first ask injectedFault, before
 * touching the disk.
 */
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/case_blind_path.h"
#include "platform/fault_injection.h"
#include "platform/posix/posix_path.h"
#include "platform/posix/share_locks.h"
#include "platform/system_error.h"
#include "platform/text_encoding.h"

namespace platform {

using posix::nativePath;

wchar_t preferredSeparator() { return L'/'; }

Result<FileKind> fileKind(const std::wstring& path) {
    struct stat st {};
    // lstat reports a link as Other rather than following it.
    if (::lstat(nativePath(path).c_str(), &st) != 0) {
        // ENOTDIR, when a parent is a file, also means nothing is there.
        if (errno == ENOENT || errno == ENOTDIR) return FileKind::None;
        return lastSystemError();
    }
    if (S_ISREG(st.st_mode)) return FileKind::File;
    return S_ISDIR(st.st_mode) ? FileKind::Directory : FileKind::Other;
}

// stat follows links, so a link that points nowhere does not exist here.
bool exists(const std::wstring& path) {
    struct stat st {};
    return ::stat(nativePath(path).c_str(), &st) == 0;
}

bool isDirectory(const std::wstring& path) {
    struct stat st {};
    return ::stat(nativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::error_code createDirectory(const std::wstring& path, ExistingFolder existing) {
    if (auto fault = injectedFault(FileCall::CreateDirectory)) return fault;
    // The process umask trims the 0777.
    if (::mkdir(nativePath(path).c_str(), 0777) == 0) return {};
    const std::error_code error = lastSystemError();
    // An existing name is accepted only under Accept and only when it is a folder; a file of that
    // name is still an error.
    if (error == std::errc::file_exists && existing == ExistingFolder::Accept && isDirectory(path)) return {};
    return error;
}

Result<uint64_t> fileSize(const std::wstring& path) {
    struct stat st {};
    if (::stat(nativePath(path).c_str(), &st) != 0) return lastSystemError();
    // A folder gives is_a_directory; other non-regular files give invalid_argument.
    if (!S_ISREG(st.st_mode)) return std::make_error_code(S_ISDIR(st.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument);
    return static_cast<uint64_t>(st.st_size);
}

// The Windows read-only attribute is the owner's write permission here.
bool isReadOnly(const std::wstring& path) {
    struct stat st {};
    // Folders never count as read-only.
    return ::stat(nativePath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR);
}

std::error_code setReadOnly(const std::wstring& path, bool readOnly) {
    const std::string native = nativePath(path);
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0) return lastSystemError();
    mode_t mode = st.st_mode & 07777;
    // Marking read-only clears every write bit; unmarking restores only the owner's.
    mode = readOnly ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    if (::chmod(native.c_str(), mode) != 0) return lastSystemError();
    return {};
}

std::error_code copyFile(const std::wstring& source, const std::wstring& destination) {
    if (auto fault = injectedFault(FileCall::Copy)) return fault;
    const int in = ::open(nativePath(source).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return lastSystemError();
    struct stat st {};
    // Only regular files are copied; anything else is invalid_argument.
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        const std::error_code error = S_ISREG(st.st_mode) ? lastSystemError() : std::make_error_code(std::errc::invalid_argument);
        ::close(in);
        return error;
    }
    const std::string dest = nativePath(destination);
    // A read-only destination is made writable first, so the open below can truncate it.
    if (isReadOnly(destination)) (void)setReadOnly(destination, false);
    // A new destination takes the source's permission bits, under the umask; an existing one keeps
    // its own.
    const int out = ::open(dest.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 0777);
    if (out < 0) {
        const std::error_code error = lastSystemError();
        ::close(in);
        return error;
    }
    std::error_code error;
    std::vector<char> buffer(1 << 20);
    while (!error) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = lastSystemError();
        // A read of 0 bytes marks the end of the source.
        if (n <= 0) break;
        for (ssize_t done = 0; done < n && !error;) {
            const ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) error = lastSystemError();
            else if (w == 0) error = std::make_error_code(std::errc::no_space_on_device);
            else done += w;
        }
    }
    ::close(in);
    // Closing the destination can report a delayed write error; an earlier error is kept first.
    if (::close(out) != 0 && !error) error = lastSystemError();
    return error;
}

std::error_code removeFile(const std::wstring& path) {
    if (auto fault = injectedFault(FileCall::Remove)) return fault;
    const std::string native = nativePath(path);
    // O_NOFOLLOW makes a link fail to open, so no share check runs and unlink removes the link
    // itself; other open failures also skip the check.
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        // An open that denies deletion keeps the file, as a sharing violation would.
        const bool denied = posix::deleteIsDenied(fd);
        ::close(fd);
        if (denied) return std::make_error_code(std::errc::device_or_resource_busy);
    }
    // A file that is already gone counts as removed.
    if (::unlink(native.c_str()) == 0 || errno == ENOENT) return {};
    return lastSystemError();
}

std::error_code removeDirectory(const std::wstring& path) {
    if (auto fault = injectedFault(FileCall::Remove)) return fault;
    // A folder that is already gone counts as removed; a folder that is not empty fails.
    if (::rmdir(nativePath(path).c_str()) == 0 || errno == ENOENT) return {};
    return lastSystemError();
}

std::error_code renameReplacing(const std::wstring& source, const std::wstring& destination) {
    if (auto fault = injectedFault(FileCall::Rename)) return fault;
    // POSIX rename replaces an existing destination in one step on the same file system.
    if (::rename(nativePath(source).c_str(), nativePath(destination).c_str()) != 0) return lastSystemError();
    return {};
}

std::error_code flushDirectory(const std::wstring& path) {
    if (auto fault = injectedFault(FileCall::Flush)) return fault;
    // Syncing the folder makes earlier renames and creations in it durable.
    const int fd = ::open(nativePath(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return lastSystemError();
    std::error_code error;
    while (::fsync(fd) != 0) {
        // Some file systems cannot flush a folder; their renames are then as
        // durable as they get.
        if (errno == EINVAL || errno == ENOTSUP) break;
        if (errno != EINTR) {
            error = lastSystemError();
            break;
        }
    }
    ::close(fd);
    return error;
}

Result<std::vector<std::wstring>> listDirectory(const std::wstring& path) {
    std::vector<std::wstring> names;
    DIR* dir = ::opendir(nativePath(path).c_str());
    if (!dir) return lastSystemError();
    // errno is reset before each readdir, so the loop's end can tell the end of the listing from a
    // failure.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // "." and ".." are left out; the rest stay in readdir's order.
        if (name != "." && name != "..") names.push_back(utf8ToWideLossy(name));
        errno = 0;
    }
    const std::error_code error = errno ? lastSystemError() : std::error_code();
    ::closedir(dir);
    if (error) return error;
    return names;
}

std::wstring temporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR, or /tmp when it is unset or empty, with trailing slashes trimmed.
    std::string folder = tmp && *tmp ? tmp : "/tmp";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return utf8ToWideLossy(folder);
}

}  // namespace platform

namespace platform {
// The name is matched case-blind inside the folder; a folder of that name, or any failure to
// resolve, gives false.
bool fileExistsIgnoringCase(const std::wstring& folder, const std::wstring& name) {
    const auto path = resolveInside(folder, name);
    return path && exists(*path) && !isDirectory(*path);
}

// Players run the game under Wine: its drive C: is the prefix's drive_c.
std::wstring programFilesFolder() {
    // WINEPREFIX comes first, then HOME's .wine, then root's.
    std::string prefix;
    if (const char* wine = std::getenv("WINEPREFIX"); wine && *wine)
        prefix = wine;
    else if (const char* home = std::getenv("HOME"); home && *home)
        prefix = std::string(home) + "/.wine";
    else
        prefix = "/root/.wine";
    while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
    return utf8ToWideLossy(prefix) + L"/drive_c/Program Files";
}

}  // namespace platform
