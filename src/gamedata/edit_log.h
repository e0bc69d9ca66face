#pragma once
// Where the editors note what they decide (which editor a file gets, which
// model replaces which). The installation engine points it at its install log;
// until then the notes go nowhere, so the editors stay usable on their own.
#include <memory>
#include <string>

namespace gamedata {

class IEditLog {
public:
    virtual ~IEditLog() = default;
    virtual void write(const std::string& utf8Message) = 0;
};

// Replaces the process-wide log; null turns logging off.
void setEditLog(std::shared_ptr<IEditLog> log);
// Hands one note to the current log, if any.
void logEdit(const std::string& utf8Message);

}  // namespace gamedata
