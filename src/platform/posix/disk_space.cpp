#include "platform/disk_space.h"

#include <sys/statvfs.h>

#include "platform/posix/posix_path.h"
#include "platform/system_error.h"

namespace platform {

// f_bavail leaves out the blocks kept for the superuser.
Result<uint64_t> freeDiskSpace(const std::wstring& folder) {
    struct statvfs st {};
    if (::statvfs(posix::nativePath(folder).c_str(), &st) != 0) return lastSystemError();
    return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
}

}  // namespace platform
