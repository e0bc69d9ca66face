#include "gamedata/edit_log.h"

#include <atomic>

namespace gamedata {
namespace {

// Installations run on a worker thread while the main thread may set the log.
std::atomic<std::shared_ptr<IEditLog>>& currentLog() {
    static std::atomic<std::shared_ptr<IEditLog>> log;
    return log;
}

}  // namespace

void setEditLog(std::shared_ptr<IEditLog> log) { currentLog().store(std::move(log)); }

void logEdit(const std::string& utf8Message) {
    if (auto log = currentLog().load()) log->write(utf8Message);
}

}  // namespace gamedata
