/*
 * Writes time-stamped records to the install log. write sends a UTF-8 message to append with the
 * log's default path, converting a wide message first. append formats the record, then opens or
 * creates the file under the shared mutex and writes at its end.
 */
#include "install/install_log.h"

#include <cstdio>

#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "storage/legacy_file.h"

namespace {

// Constant-initialised, so it exists before any static object could log.
std::mutex installLogMutex;

}  // namespace

std::mutex& InstallLog::mutex() { return installLogMutex; }

std::wstring InstallLog::path() { return platform::temporaryFolder() + L"\\install_log.txt"; }

std::string InstallLog::timeStamp(const platform::LocalTime& time) {
    static constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* weekday = time.weekday >= 0 && time.weekday < 7 ? kWeekdays[time.weekday] : "???";
    const char* month = time.month >= 1 && time.month <= 12 ? kMonths[time.month - 1] : "???";
    char text[64];
    // E.g. weekday 6, month 12, day 12, 16:07:39, year 2026 gives "Sat Dec 12 16:07:39 2026"; %2d
    // pads a one-digit day with a blank.
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %04d", weekday, month, time.day, time.hour,
                  time.minute, time.second, time.year);
    return text;
}

bool InstallLog::append(const std::wstring& logPath, const std::string& utf8Message) {
    // The record is built before taking the lock, so only the file work is serialised.
    const std::string record = timeStamp(platform::currentLocalTime()) + "\n :: " + utf8Message + "\r\n";
    try {
        const std::lock_guard<std::mutex> lock(installLogMutex);
        LegacyFile file;
        // kWrite would empty an existing log, so it only ever creates one.
        const bool opened = platform::exists(logPath) ? file.Open(logPath, FileOpenMode::kReadWrite)
                                                      : file.Open(logPath, FileOpenMode::kWrite);
        if (!opened) return false;
        file.Seek(0, SeekFrom::kEnd);
        // A short write counts as failure; the file is closed in both cases before returning.
        const bool written = file.Write(record.data(), static_cast<uint32_t>(record.size())) == record.size();
        file.Close();
        return written;
    } catch (...) {
        return false;
    }
}

void InstallLog::write(const std::string& utf8Message) {
    // A record that cannot be written is dropped: see the header.
    append(path(), utf8Message);
}

void InstallLog::write(const std::wstring& message) { write(platform::wideToUtf8Lossy(message)); }
