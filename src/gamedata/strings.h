#pragma once
// One text configuration file as a list of lines, and the line edits on it:
// find a line by a search rule, then replace it, insert next to it, at the
// top or bottom, or delete it. Bytes are kept as read; only CR and LF end lines.
#include <cstddef>
#include <list>
#include <span>
#include <string>

#include "gamedata/line_decoder.h"
#include "gamedata/line_edit_types.h"
#include "storage/legacy_file.h"

class Strings {
public:
    Strings() = default;
    virtual ~Strings() = default;
    Strings(const Strings&) = delete;
    Strings& operator=(const Strings&) = delete;

    // Reads the whole file; false (and nothing loaded) when it cannot be opened.
    bool load(const std::wstring& path);
    // Takes the lines of a file's bytes already in memory.
    void load(std::span<const std::byte> bytes);
    // Writes every line and the separator through file(), which the caller has
    // opened for writing (mode 1), then closes it. A file that ended without a
    // line break is saved without one after its last line, so that an
    // untouched file keeps its bytes. False when the file is not open; Error
    // "Can't save the strings list" when a write falls short.
    bool save();
    // Saves the lines over the file at `path` durably: into a helper file
    // beside it that replaces it only once complete and flushed, so a failure
    // or a crash leaves the old file whole. Error "Can't save the strings
    // list" (with the system's reason) when that fails.
    void saveReplacing(const std::wstring& path);
    // Selects the first line that matches; false (selection cleared) if none.
    bool search(SearchType type, const std::string& needle);
    // Selects the first line equal to `line`, byte for byte (an uninstaller
    // finding the very line an installation wrote); false (selection
    // cleared) if none or `line` is empty.
    bool selectExactLine(const std::string& line);
    // Changes the list at the selection (see ModifyType).
    void modify(ModifyType type, const std::string& text);
    std::string& getSelectedLine();

    LegacyFile& file() { return file_; }
    const std::list<std::string>& lines() const { return lines_; }
    // What save() writes after each line: the kind of the file's last line break.
    const std::string& lineSeparator() const { return separator_; }
    bool isOpened() const { return opened_; }
    bool hasSelection() const { return selected_; }

private:
    // Replaces the lines and clears the selection.
    void take(TextLines text);

    std::list<std::string> lines_;
    std::list<std::string>::iterator selection_;
    bool opened_ = false;
    bool selected_ = false;
    LegacyFile file_;
    std::string separator_ = "\r\n";
    bool endsWithLineBreak_ = true;
};
