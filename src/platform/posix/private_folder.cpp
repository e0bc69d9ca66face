/*
 * Deletes a file or folder tree and creates folders that only their owner can use. removeTree
 * splits the path into a parent folder and a last name, then hands the open parent to removeAt.
 * removeAt descends through descriptors, empties each folder and only then unlinks the folder
 * itself.
 */
#include "platform/private_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fault_injection.h"
#include "platform/posix/posix_path.h"
#include "platform/system_error.h"

namespace platform {
namespace {

// Removes the entry `name` of the open folder `parent`. Folders are entered
// through descriptors opened without following links, so a folder swapped
// for a link meanwhile fails to open instead of leading elsewhere.
std::error_code removeAt(int parent, const char* name) {
    struct stat st {};
    // An entry that is already gone counts as removed.
    if (::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? std::error_code() : lastSystemError();
    if (S_ISDIR(st.st_mode)) {
        const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return lastSystemError();
        // Once fdopendir succeeds, the DIR owns fd, and closedir closes it.
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            const std::error_code error = lastSystemError();
            ::close(fd);
            return error;
        }
        std::error_code error;
        // readdir tells the end of the list from a failure only by errno.
        errno = 0;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string inner = entry->d_name;
            if (inner != "." && inner != "..") error = removeAt(fd, inner.c_str());
            if (error) break;
            errno = 0;
        }
        if (!error && errno) error = lastSystemError();
        ::closedir(dir);
        if (error) return error;
    }
    if (auto fault = injectedFault(FileCall::Remove)) return fault;
    // ENOENT means the entry vanished meanwhile, which still counts as success.
    if (::unlinkat(parent, name, S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) == 0 || errno == ENOENT) return {};
    return lastSystemError();
}

}  // namespace

std::error_code removeTree(const std::wstring& path) {
    std::string native = posix::nativePath(path);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    const size_t slash = native.rfind('/');
    // For "a/b/" this gives folder "a" and name "b"; "/x" gives "/" and "x"; a bare "x" gives "."
    // and "x".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
    const std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
    // "/" leaves an empty name here, so the root can never be removed.
    if (name.empty() || name == "." || name == "..") return std::make_error_code(std::errc::invalid_argument);
    const int parent = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A missing parent means nothing is there to remove.
    if (parent < 0) return errno == ENOENT ? std::error_code() : lastSystemError();
    const std::error_code error = removeAt(parent, name.c_str());
    ::close(parent);
    return error;
}

std::error_code createPrivateDirectory(const std::wstring& path) {
    if (auto fault = injectedFault(FileCall::CreateDirectory)) return fault;
    // mkdir never follows a link that has the name: it fails with EEXIST.
    if (::mkdir(posix::nativePath(path).c_str(), 0700) != 0) return lastSystemError();
    return {};
}

}  // namespace platform
