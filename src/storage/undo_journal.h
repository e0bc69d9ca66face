#pragma once
// Makes in-place changes of a file undoable after a failure or a kill. Before
// a region of the file is overwritten, its old bytes go to a small undo file
// beside it ("<file>.gsundo"), flushed to the disk; the file's size before the
// change is the undo file's first record, so bytes appended later are undone
// by cutting the file back. While the undo file exists the change counts as
// unfinished: Restore puts the file back as it was and removes the undo file.
// Once the change is complete and flushed, Discard removes it.
//
// A record torn by a crash fails its checksum and is ignored: it was flushed
// before its region changed, so a torn record means the region never changed.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/native_file.h"
#include "storage/legacy_file.h"

class UndoJournal {
public:
    UndoJournal() = default;
    // Leaves the undo file in place: an unfinished change stays restorable.
    ~UndoJournal() = default;
    UndoJournal(const UndoJournal&) = delete;
    UndoJournal& operator=(const UndoJournal&) = delete;

    static std::wstring PathFor(const std::wstring& target);
    // True when `target` has an undo file: a change of it did not finish.
    static bool Pending(const std::wstring& target);
    // Puts `target` back as it was before the unfinished change and removes
    // the undo file; nothing happens without one. Fails (FileException) when
    // the undo file is not a plain file or the target cannot be written.
    static void Restore(const std::wstring& target);

    // Who holds an unfinished change of `target`: empty for a change that
    // anyone opening the file may undo, else the owner named at Begin (an
    // installation that undoes or keeps its changes itself). nullopt when the
    // target has no undo file or only a torn one.
    static std::optional<std::string> Owner(const std::wstring& target);
    // Removes the undo file of `target` and keeps the change (the owner of a
    // finished change whose undo file was left behind).
    static void DiscardFor(const std::wstring& target);

    // Starts an undo file for `target`, whose size now is `originalSize`.
    // Fails when one exists already (restore it first).
    void Begin(const std::wstring& target, uint64_t originalSize, const std::string& owner = {});
    bool Active() const { return journal_.isOpen(); }
    uint64_t OriginalSize() const { return originalSize_; }
    // Saves the old bytes of [offset, offset + length) that lie within the
    // original size and are not saved yet, read from `target` (the open file),
    // and flushes them. Call before the region is overwritten. The position
    // of `target` is undefined after.
    void SaveRegion(BasicFile& target, uint64_t offset, uint64_t length);
    // The change is complete and the target flushed: the undo file goes. Its
    // removal is flushed too, but a crash before that only undoes the change.
    void Discard();
    // Closes the undo file and keeps it (the change may still be restored).
    void Release();
    // Bytes written to the undo file so far.
    uint64_t Size() const { return written_; }

private:
    void append(const void* data, size_t size);

    platform::NativeFile journal_;
    std::wstring target_;
    uint64_t originalSize_ = 0;
    uint64_t written_ = 0;
    std::vector<std::pair<uint64_t, uint64_t>> saved_;  // [start, end), sorted, disjoint
};
