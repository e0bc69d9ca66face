#pragma once
// SQLite's result codes as error codes. Where SQLite failed because the system
// refused (it could not open, read or write its file), the code is the
// system's own errno, so the user reads "Permission denied" or "No space left
// on device"; otherwise it is SQLite's code with SQLite's words, compared to
// the portable conditions where one fits (busy, full, read-only, no memory).
#include <system_error>

struct sqlite3;

namespace platform::posix {

// The error of the call on `db` that returned `result` (db may be null).
std::error_code sqliteError(sqlite3* db, int result);

}  // namespace platform::posix
