/*
 * Keeps a text journal of one run's changes in the game folder, one record per line: eight hex
 * digits of the CRC-32 of the payload, a tab, then the payload, which is the record kind followed
 * by tab-separated escaped fields. begin() creates the file exclusively and writes the "run"
 * record carrying the run id. Each announcement appends and flushes one record, and records_
 * mirrors what reached the disk. commit() appends "commit" and keeps the changes, while rollBack()
 * undoes them newest first. recover() rereads a journal left behind and does one or the other,
 * depending on whether its last whole record is the commit; each of these removes the journal
 * last.
 */
#include "install/run_journal.h"

#include <cstdio>

#include "archives/gta_img2.h"
#include "errors/error.h"
#include "platform/file_system.h"
#include "platform/secure_random.h"
#include "platform/system_error.h"
#include "platform/text_encoding.h"
#include "storage/crc32.h"
#include "storage/undo_journal.h"

namespace install {

namespace {

// Record kinds as written in the journal; begin() writes "run" first, and "commit" is appended
// only by commit().
constexpr const char* kRun = "run";
constexpr const char* kFolder = "folder";
constexpr const char* kFile = "file";
constexpr const char* kMoved = "moved";
constexpr const char* kArchive = "archive";
constexpr const char* kCommit = "commit";

// Throws Error with the message, and the platform's description of the error as its reason.
[[noreturn]] void fail(const std::string& message, std::error_code error) {
    throw Error(message, platform::describeError(error));
}

// Does nothing for an empty error code, so every platform result can be passed through it.
void check(std::error_code error, const std::string& message) {
    if (error) fail(message, error);
}

// The backslash itself is doubled, which keeps the tab and newline escapes unambiguous; an escaped
// field never holds a real tab or newline, so it cannot break the line or field structure.
std::string escape(const std::string& field) {
    std::string escaped;
    for (char c : field) {
        if (c == '\\') escaped += "\\\\";
        else if (c == '\t') escaped += "\\t";
        else if (c == '\n') escaped += "\\n";
        else escaped += c;
    }
    return escaped;
}

// Reverses escape(): a backslash followed by t or n gives a tab or newline, and followed by
// anything else gives that character. A lone backslash at the very end is kept as it is.
std::string unescape(const std::string& field) {
    std::string text;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            text += field[i];
            continue;
        }
        const char next = field[++i];
        text += next == 't' ? '\t' : next == 'n' ? '\n' : next;
    }
    return text;
}

// Always returns at least one part: splitting "a", tab, "b", tab on tabs gives "a", "b" and "".
std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = line.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(line.substr(start, at - start));
    parts.push_back(line.substr(start));
    return parts;
}

// Nine bytes hold eight digits and the terminating zero; "%08x" pads small values, so every
// checksum text is exactly eight characters, which readRecords relies on.
std::string checksumText(const std::string& payload) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(crc32(0, payload.data(), payload.size())));
    return text;
}

// The records that were written whole: reading stops at the first torn or
// damaged one (it was the last write, and its change never began).
std::vector<RunJournal::Record> readRecords(const std::wstring& path) {
    // The whole file is read into memory first, then cut into lines.
    platform::NativeFile file;
    check(file.open(path, platform::FileMode::Read), "Cannot read the journal of an unfinished installation");
    std::string bytes;
    char buffer[65536];
    for (;;) {
        auto read = file.read(buffer, sizeof buffer);
        if (!read) fail("Cannot read the journal of an unfinished installation", read.error());
        if (*read == 0) break;
        bytes.append(buffer, *read);
    }
    std::vector<RunJournal::Record> records;
    size_t start = 0;
    // A last line without its newline is never parsed, so a write torn before its newline counts
    // as never written.
    for (size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = bytes.substr(start, end - start);
        const size_t tab = line.find('\t');
        // The checksum covers everything from column nine on. A line whose first tab is not at
        // column eight, or whose checksum disagrees, stops reading, and every line after it is
        // dropped too.
        if (tab != 8 || line.substr(0, 8) != checksumText(line.substr(9))) break;
        std::vector<std::string> fields = split(line.substr(9), '\t');
        // split gives at least one field, so fields[0], the kind, always exists; the rest are
        // paths, or the run id for "run".
        RunJournal::Record record{unescape(fields[0]), {}};
        for (size_t i = 1; i < fields.size(); ++i) record.paths.push_back(platform::utf8ToWideLossy(unescape(fields[i])));
        records.push_back(std::move(record));
    }
    return records;
}

std::wstring join(const std::wstring& folder, const std::wstring& relative) {
    return folder + platform::preferredSeparator() + relative;
}

std::wstring parentOf(const std::wstring& path) {
    const size_t at = path.find_last_of(L"\\/");
    return at == std::wstring::npos ? std::wstring() : path.substr(0, at);
}

// Flushes the folder of a name that was created, renamed or removed; a
// folder that cannot be flushed only weakens durability, not correctness.
void flushParent(const std::wstring& path) { (void)platform::flushDirectory(parentOf(path)); }

// Gives an empty id when the first record is not a well-formed "run" record, as after a torn first
// line. Archive undo files are then touched only when they name no owner or an empty one.
std::string runIdOf(const std::vector<RunJournal::Record>& records) {
    if (records.empty() || records[0].kind != kRun || records[0].paths.size() != 1) return {};
    return platform::wideToUtf8Lossy(records[0].paths[0]);
}

void undo(const std::wstring& folder, const std::string& runId, const RunJournal::Record& record) {
    // at() throws std::out_of_range when a record read back has fewer paths than its kind uses,
    // which stops the rollback with the journal still in place.
    const auto path = [&](size_t i) { return join(folder, record.paths.at(i)); };
    if (record.kind == kFile) {
        // A created file is removed, and its folder flushed so that the removal lasts.
        check(platform::removeFile(path(0)), "Cannot remove a file the installation created");
        flushParent(path(0));
    } else if (record.kind == kMoved) {
        // Without the backup the rename never happened: the original is in place.
        const auto backupKind = platform::fileKind(path(1));
        // Not knowing whether the backup exists stops the rollback before removeJournal, so the
        // journal stays for the next recover().
        if (!backupKind) fail("Cannot restore a file the installation replaced", backupKind.error());
        if (*backupKind == platform::FileKind::File) {
            // Renaming the backup over the path brings the original back and replaces whatever the
            // run had put there.
            check(platform::renameReplacing(path(1), path(0)), "Cannot restore a file the installation replaced");
            flushParent(path(0));
        }
    } else if (record.kind == kArchive) {
        // The undo file there is this run's: the archive was opened (which
        // clears any other) before it was begun. A torn one (the run died
        // while starting it) guards no change and is only removed.
        if (!UndoJournal::Pending(path(0))) return;
        const auto owner = UndoJournal::Owner(path(0));
        // Only an undo file owned by this run, or naming no owner, is restored; one owned by
        // another run is left alone.
        if (!owner || *owner == runId) UndoJournal::Restore(path(0));
    } else if (record.kind == kFolder) {
        // Only an empty folder goes: whatever else is in it is not ours.
        const auto entries = platform::listDirectory(path(0));
        // A folder that cannot be listed stays, like a folder that is not empty.
        if (entries && entries->empty()) {
            check(platform::removeDirectory(path(0)), "Cannot remove a folder the installation created");
            flushParent(path(0));
        }
    }
}

// Only moved files and archives hold something kept for undoing; created files and folders simply
// stay.
void keep(const std::wstring& folder, const std::string& runId, const RunJournal::Record& record) {
    const auto path = [&](size_t i) { return join(folder, record.paths.at(i)); };
    if (record.kind == kMoved) {
        // The second path is the backup, the copy kept of the replaced file, which is no longer
        // needed once the run stands.
        check(platform::removeFile(path(1)), "Cannot remove the copy an installation kept of a replaced file");
    } else if (record.kind == kArchive) {
        if (!UndoJournal::Pending(path(0))) return;
        const auto owner = UndoJournal::Owner(path(0));
        // Discarding the undo file makes the archive's changes permanent.
        if (!owner || *owner == runId) UndoJournal::DiscardFor(path(0));
    }
}

void removeJournal(const std::wstring& path) {
    // The journal goes only after every record was handled: any throw before this leaves it for
    // recover() to finish.
    check(platform::removeFile(path), "Cannot remove the journal of an installation");
    flushParent(path);
}

void rollBackRecords(const std::wstring& folder, const std::wstring& journal,
                     const std::vector<RunJournal::Record>& records) {
    const std::string runId = runIdOf(records);
    // Newest first: a file created inside a folder the run created is removed before the folder,
    // which is then empty and goes too.
    for (auto record = records.rbegin(); record != records.rend(); ++record) undo(folder, runId, *record);
    removeJournal(journal);
}

void completeRecords(const std::wstring& folder, const std::wstring& journal,
                     const std::vector<RunJournal::Record>& records) {
    const std::string runId = runIdOf(records);
    for (const RunJournal::Record& record : records) keep(folder, runId, record);
    removeJournal(journal);
}

// Only the last whole record counts; a commit line torn by a kill is dropped by readRecords, so
// that run is rolled back.
bool committed(const std::vector<RunJournal::Record>& records) {
    return !records.empty() && records.back().kind == kCommit;
}

}  // namespace

std::string RunJournal::newRunId(const std::string& failure) {
    auto id = platform::secureRandomHex(16);
    // Throws `failure` when the random source reports an error, before the value is taken.
    check(id.error(), failure);
    return *std::move(id);
}

std::wstring RunJournal::pathIn(const std::wstring& gameFolder) { return join(gameFolder, kFileName); }

RunJournal::Recovery RunJournal::recover(const std::wstring& gameFolder) {
    const std::wstring journal = pathIn(gameFolder);
    const auto kind = platform::fileKind(journal);
    if (!kind) fail("Cannot look for an unfinished installation", kind.error());
    // No journal means nothing was left unfinished.
    if (*kind == platform::FileKind::None) return Recovery::NothingFound;
    // Anything other than a plain file, such as a folder, is refused rather than read or removed.
    if (*kind != platform::FileKind::File) throw Error("The journal of an unfinished installation is not a file");
    const std::vector<Record> records = readRecords(journal);
    // For example, records run, file, commit lead to completion, while run, file without the
    // commit lead to a rollback.
    if (committed(records)) {
        completeRecords(gameFolder, journal, records);
        return Recovery::Completed;
    }
    rollBackRecords(gameFolder, journal, records);
    return Recovery::RolledBack;
}

void RunJournal::begin(const std::wstring& gameFolder, const std::string& runId) {
    // State is reset before the file is opened, so a failed begin never leaves an earlier run's
    // records behind.
    folder_ = gameFolder;
    path_ = pathIn(gameFolder);
    runId_ = runId;
    records_.clear();
    // CreateNew fails when the file exists, so a journal left by another run is never overwritten;
    // recover() must clear it first.
    if (const auto error = file_.open(path_, platform::FileMode::CreateNew)) {
        if (error == std::errc::file_exists) throw Error("The game folder holds an unfinished installation");
        fail("Cannot start the journal of the installation", error);
    }
    try {
        flushParent(path_);
        // The folder is flushed so the journal's name is lasting before any change is announced;
        // the run record comes next.
        append(kRun, {});
    } catch (...) {
        // Nothing has changed yet: the journal goes with the failure.
        file_.close();
        (void)platform::removeFile(path_);
        // With records_ empty, a later rollBack() does nothing.
        records_.clear();
        throw;
    }
}

void RunJournal::creatingFolder(const std::wstring& path) { append(kFolder, {path}); }
void RunJournal::creatingFile(const std::wstring& path) { append(kFile, {path}); }
void RunJournal::movingAside(const std::wstring& path, const std::wstring& backup) { append(kMoved, {path, backup}); }
void RunJournal::changingArchive(const std::wstring& path) { append(kArchive, {path}); }

std::wstring RunJournal::backupPathFor(const std::wstring& path) const {
    // For example, "model.dff" in run "ab12" gets "model.dff.ab12.gsorig"; the run id keeps the
    // backups of different runs apart.
    return path + L"." + platform::utf8ToWideLossy(runId_) + L".gsorig";
}

void RunJournal::append(const std::string& kind, const std::vector<std::wstring>& absolutePaths) {
    // Throws before begin(), and after commit() or rollBack() have closed the file.
    if (!file_.isOpen()) throw Error("The installation journal is not open");
    Record record{kind, {}};
    std::string payload = kind;
    // For "run", the id takes the first field instead of a path.
    if (kind == kRun) {
        record.paths.push_back(platform::utf8ToWideLossy(runId_));
        payload += "\t" + escape(runId_);
    }
    for (const std::wstring& absolute : absolutePaths) {
        // relative() throws for a path outside the game folder before anything is written, so a
        // refused change never reaches the journal.
        record.paths.push_back(relative(absolute));
        payload += "\t" + escape(platform::wideToUtf8Lossy(record.paths.back()));
    }
    // The line is the eight-digit checksum of the payload, a tab, the payload and a newline.
    const std::string line = checksumText(payload) + "\t" + payload + "\n";
    check(file_.write(line.data(), line.size()), "Cannot write the journal of the installation");
    // Flushed before returning, so the record is on the disk before the caller makes the change it
    // announces.
    check(file_.flush(), "Cannot write the journal of the installation");
    // The record joins records_ only after both the write and the flush succeeded.
    records_.push_back(std::move(record));
}

std::wstring RunJournal::relative(const std::wstring& absolute) const {
    // A separator must follow the folder, with at least one character after it: for folder
    // "C:\Game", both "C:\Game" itself and "C:\Game2\x" are refused.
    const bool inside = absolute.size() > folder_.size() + 1 && absolute.compare(0, folder_.size(), folder_) == 0 &&
                        (absolute[folder_.size()] == L'\\' || absolute[folder_.size()] == L'/');
    if (!inside) throw Error("A change outside the game folder was refused: " + platform::wideToUtf8Lossy(absolute));
    return absolute.substr(folder_.size() + 1);
}

std::string RunJournal::commit() {
    // If recording the commit throws, records_ still holds everything, so the caller can roll
    // back.
    append(kCommit, {});
    file_.close();
    // Records are moved out after the file is closed, so a rollBack() after this point finds
    // nothing to undo.
    const std::vector<Record> records = std::move(records_);
    records_.clear();
    // From here a failure only leaves cleaning undone. The journal, with its commit record, stays
    // for recover(), and the failure comes back as warning text.
    try {
        completeRecords(folder_, path_, records);
    } catch (const Error& error) {
        return describeFailure(error);
    } catch (const FileException& error) {
        return describeFailure(error);
    }
    return {};
}

void RunJournal::rollBack() {
    // Nothing recorded, as before begin(), after commit() or after a failed begin(), means nothing
    // to undo and no journal of this object to remove.
    if (records_.empty()) return;
    file_.close();
    rollBackRecords(folder_, path_, records_);
    records_.clear();
}

}  // namespace install
