/*
 * Implements share modes with one-byte read locks placed just below the largest file offset, each
 * access having an access byte and a deny byte. An open first checks every byte held by other
 * opens, then takes its own.
 */
#include "platform/posix/share_locks.h"

#include <fcntl.h>

#include <cstdint>

namespace platform::posix {
namespace {

// Slot layout: read, write and delete access at base+0, +1 and +2, and their deny bytes at +3, +4
// and +5; for example, deny-write is base+4.
constexpr off_t kSlotBase = INT64_MAX - 64;
constexpr unsigned kAccesses[] = {kRead, kWrite, kDelete};

off_t accessSlot(unsigned access) { return kSlotBase + (access == kRead ? 0 : access == kWrite ? 1 : 2); }
off_t denySlot(unsigned access) { return accessSlot(access) + 3; }

#ifdef F_OFD_SETLK
// Open-file-description locks conflict even between two opens in one process; the fallback uses
// per-process locks, which a process's own opens never conflict with.
constexpr int kGetLock = F_OFD_GETLK;
constexpr int kSetLock = F_OFD_SETLK;
#else
constexpr int kGetLock = F_GETLK;
constexpr int kSetLock = F_SETLK;
#endif

bool heldByOthers(int fd, off_t slot) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = slot;
    probe.l_len = 1;
    // Probing with a write lock reports any lock held elsewhere; a failed query counts as not
    // held.
    if (fcntl(fd, kGetLock, &probe) != 0) return false;
    return probe.l_type != F_UNLCK;
}

bool hold(int fd, off_t slot) {
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = slot;
    lock.l_len = 1;
    return fcntl(fd, kSetLock, &lock) == 0;
}

}  // namespace

bool acquireShareLocks(int fd, unsigned access, unsigned shared) {
    for (unsigned a : kAccesses) {
        // Example: access kWrite with shared kRead is refused if another open holds deny-write, or
        // holds the write or delete access bytes.
        if ((access & a) && heldByOthers(fd, denySlot(a))) return false;
        if (!(shared & a) && heldByOthers(fd, accessSlot(a))) return false;
    }
    for (unsigned a : kAccesses) {
        if ((access & a) && !hold(fd, accessSlot(a))) return false;
        if (!(shared & a) && !hold(fd, denySlot(a))) return false;
    }
    return true;
}

bool deleteIsDenied(int fd) { return heldByOthers(fd, denySlot(kDelete)); }

}  // namespace platform::posix
