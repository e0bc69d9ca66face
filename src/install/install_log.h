#pragma once
// The install log: records of what installations, manual extractions and
// uninstallations do, appended to "install_log.txt" in the temporary folder.
// Every writer of the process goes through one mutex; a record that cannot be
// written is dropped, since logging must never stop an installation.
#include <mutex>
#include <string>

#include "gamedata/edit_log.h"
#include "platform/clock.h"

class InstallLog {
public:
    // Appends one record: time stamp, LF, " :: ", the message, CR LF.
    static void write(const std::string& utf8Message);
    static void write(const std::wstring& message);

    // Appends one record to the log file at `logPath` under the mutex; false
    // when it could not be written (nothing is thrown).
    static bool append(const std::wstring& logPath, const std::string& utf8Message);

    // The temporary folder followed by "\install_log.txt".
    static std::wstring path();
    // 24 characters, e.g. "Sat Dec 12 16:07:39 2026".
    static std::string timeStamp(const platform::LocalTime& time);
    // The process-wide lock around each append.
    static std::mutex& mutex();
};

// The editors' notes, written into the install log.
class InstallLogEditLog : public gamedata::IEditLog {
public:
    void write(const std::string& utf8Message) override { InstallLog::write(utf8Message); }
};
