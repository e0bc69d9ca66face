/*
 * Turns SQLite result codes into error codes. It uses a category that gives SQLite's messages and
 * portable conditions, and a function that prefers the extended code and, for file-system
 * failures, the system's errno.
 */
#include "platform/posix/sqlite_error.h"

#include <sqlite3.h>

#include "platform/system_error.h"

namespace platform::posix {
namespace {

class SqliteCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "sqlite"; }

    std::string message(int value) const override { return sqlite3_errstr(value); }

    std::error_condition default_error_condition(int value) const noexcept override {
        // Extended codes keep the primary code in the low byte. For example, SQLITE_IOERR_READ
        // (266) & 0xFF is 10, SQLITE_IOERR.
        switch (value & 0xFF) {
            case SQLITE_BUSY:
            case SQLITE_LOCKED: return std::errc::device_or_resource_busy;
            case SQLITE_FULL: return std::errc::no_space_on_device;
            case SQLITE_PERM:
            case SQLITE_READONLY:
            case SQLITE_AUTH: return std::errc::permission_denied;
            case SQLITE_NOMEM: return std::errc::not_enough_memory;
            case SQLITE_IOERR: return std::errc::io_error;
            case SQLITE_CANTOPEN: return std::errc::no_such_file_or_directory;
            case SQLITE_TOOBIG: return std::errc::value_too_large;
            case SQLITE_INTERRUPT: return std::errc::interrupted;
            // Codes without a fitting condition compare equal only within this category.
            default: return {value, *this};
        }
    }
};

const SqliteCategory& sqliteCategory() {
    // A single static object is returned because error codes compare categories by address.
    static const SqliteCategory category;
    return category;
}

// The failures in which SQLite passes on a refusal of the system.
bool systemRefused(int primary) {
    return primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL ||
           primary == SQLITE_READONLY || primary == SQLITE_PERM;
}

}  // namespace

std::error_code sqliteError(sqlite3* db, int result) {
    // Without a connection, the passed result is the only code there is.
    const int extended = db ? sqlite3_extended_errcode(db) : result;
    // The extended code is used only when its primary code matches result. For example, result 10
    // with extended 266 gives 266, while result 5 keeps 5.
    const int code = (extended & 0xFF) == (result & 0xFF) ? extended : result;
    if (db && systemRefused(code & 0xFF))
        if (const int system = sqlite3_system_errno(db)) return systemError(system);
    return {code, sqliteCategory()};
}

}  // namespace platform::posix
