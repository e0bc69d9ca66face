#pragma once
// Windows share modes built from open-file-description locks. Each open holds a
// shared lock on one byte per access it has and one per access it denies to
// others, far beyond any file data; an open is refused when another open holds
// the matching deny byte for an access it wants, or an access byte it denies.
// Like every advisory lock this binds only opens made through this layer.
namespace platform::posix {

enum Access : unsigned { kRead = 1, kWrite = 2, kDelete = 4 };

// Checks the other opens of the file and, when compatible, takes the locks.
bool acquireShareLocks(int fd, unsigned access, unsigned shared);

// True when some open of the file denies deletion to others.
bool deleteIsDenied(int fd);

}  // namespace platform::posix
