#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/posix/posix_path.h"
#include "platform/posix/share_locks.h"
#include "platform/text_encoding.h"

namespace platform {

using posix::nativePath;

wchar_t preferredSeparator() { return L'/'; }

bool exists(const std::wstring& path) {
    struct stat st {};
    return ::stat(nativePath(path).c_str(), &st) == 0;
}

bool isDirectory(const std::wstring& path) {
    struct stat st {};
    return ::stat(nativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool createDirectory(const std::wstring& path) { return ::mkdir(nativePath(path).c_str(), 0777) == 0; }

std::optional<uint64_t> fileSize(const std::wstring& path) {
    struct stat st {};
    if (::stat(nativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

// The Windows read-only attribute is the owner's write permission here.
bool isReadOnly(const std::wstring& path) {
    struct stat st {};
    return ::stat(nativePath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR);
}

bool setReadOnly(const std::wstring& path, bool readOnly) {
    const std::string native = nativePath(path);
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0) return false;
    mode_t mode = st.st_mode & 07777;
    mode = readOnly ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    return ::chmod(native.c_str(), mode) == 0;
}

bool copyFile(const std::wstring& source, const std::wstring& destination) {
    const int in = ::open(nativePath(source).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st {};
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    const std::string dest = nativePath(destination);
    if (isReadOnly(destination)) setReadOnly(destination, false);
    const int out = ::open(dest.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 0777);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    ::close(in);
    if (::close(out) != 0) ok = false;
    return ok;
}

bool removeFile(const std::wstring& path) {
    const std::string native = nativePath(path);
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        // An open that denies deletion keeps the file, as a sharing violation would.
        const bool denied = posix::deleteIsDenied(fd);
        ::close(fd);
        if (denied) return false;
    }
    return ::unlink(native.c_str()) == 0;
}

bool removeDirectory(const std::wstring& path) { return ::rmdir(nativePath(path).c_str()) == 0; }

bool renameReplacing(const std::wstring& source, const std::wstring& destination) {
    return ::rename(nativePath(source).c_str(), nativePath(destination).c_str()) == 0;
}

std::vector<std::wstring> listDirectory(const std::wstring& path) {
    std::vector<std::wstring> names;
    DIR* dir = ::opendir(nativePath(path).c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        names.push_back(utf8ToWideLossy(name));
    }
    ::closedir(dir);
    return names;
}

std::wstring temporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = tmp && *tmp ? tmp : "/tmp";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return utf8ToWideLossy(folder);
}

}  // namespace platform

namespace platform {
bool fileExistsIgnoringCase(const std::wstring& folder, const std::wstring& name) {
    if (exists(folder + L"/" + name) && !isDirectory(folder + L"/" + name)) return true;
    const std::wstring wanted = lowerAsciiLetters(name);
    for (const auto& entry : listDirectory(folder))
        if (lowerAsciiLetters(entry) == wanted && !isDirectory(folder + L"/" + entry)) return true;
    return false;
}

// Players run the game under Wine: its drive C: is the prefix's drive_c.
std::wstring programFilesFolder() {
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
