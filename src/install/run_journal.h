#pragma once
// What an installation (or an uninstallation) has changed in the game folder
// so far, kept on the disk so that the change can be undone after a failure
// or a kill. Each record is flushed before the change it announces, so the
// journal never knows less than the disk: a record whose change never
// happened undoes to nothing.
//
// A run moves every file it replaces aside (renamed beside it) instead of
// overwriting it, creates new files exclusively, and changes IMG archives
// under undo files that it holds itself (archives/gta_img2.h). Undoing walks
// the records newest first; committing removes what was kept for undoing.
// Both are idempotent, so a kill in the middle of either is finished by the
// next recover().
#include <cstdint>
#include <string>
#include <vector>

#include "platform/native_file.h"

namespace install {

class RunJournal {
public:
    static constexpr const wchar_t* kFileName = L"Gearsmithy unfinished run.gsrun";

    // The journal of runs in that game folder.
    static std::wstring pathIn(const std::wstring& gameFolder);
    // A new run's identifier: 32 hex digits from the system's random source;
    // Error `failure` (with the reason) when there is none.
    static std::string newRunId(const std::string& failure);

    enum class Recovery { NothingFound, RolledBack, Completed };
    // Finishes what a run in `gameFolder` left: a committed run is completed,
    // any other is rolled back. Fails (Error with the reason) when that
    // cannot be done; the journal then stays for the next try.
    static Recovery recover(const std::wstring& gameFolder);

    RunJournal() = default;
    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;
    // Leaves an unfinished journal for recover().
    ~RunJournal() = default;

    // Starts the journal of a run named `runId` (letters and digits). Fails
    // when the folder holds one already: recover() first.
    void begin(const std::wstring& gameFolder, const std::string& runId);

    // Announcements, each on the disk before it returns. Paths are absolute
    // and inside the game folder.
    // A folder that did not exist is about to be created.
    void creatingFolder(const std::wstring& path);
    // A file that did not exist is about to be created.
    void creatingFile(const std::wstring& path);
    // An existing file is about to be renamed to `backup` beside it.
    void movingAside(const std::wstring& path, const std::wstring& backup);
    // An IMG archive is about to change under an undo file held for this run.
    void changingArchive(const std::wstring& path);

    // The commit point: the run's changes are kept from here on, and what
    // was kept for undoing them is removed; the journal goes last. Fails only
    // when the commit cannot be recorded (roll back then). A failure to
    // remove what was kept comes back as a warning: the run stands, and
    // recover() finishes the cleaning later.
    [[nodiscard]] std::string commit();
    // Undoes every announced change, newest first, and removes the journal.
    void rollBack();

    bool active() const { return file_.isOpen(); }
    const std::string& runId() const { return runId_; }
    // The backup name for a file moved aside by this run.
    std::wstring backupPathFor(const std::wstring& path) const;

    struct Record {
        std::string kind;
        std::vector<std::wstring> paths;  // relative to the game folder
    };

private:
    void append(const std::string& kind, const std::vector<std::wstring>& absolutePaths);
    std::wstring relative(const std::wstring& absolute) const;

    platform::NativeFile file_;
    std::wstring folder_;
    std::wstring path_;
    std::string runId_;
    std::vector<Record> records_;
};

}  // namespace install
