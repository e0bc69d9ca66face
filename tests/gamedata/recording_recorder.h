#pragma once
// Stands in for the uninstall-package builder: keeps what the editors record.
#include <string>
#include <vector>

#include "gamedata/i_line_edit_recorder.h"

struct RecordedString {
    std::wstring path;
    std::string current;
    std::string old;
    std::string written;
    bool added = false;
    bool operator==(const RecordedString&) const = default;
};

class RecordingRecorder : public ILineEditRecorder {
public:
    void addString(const LineEditRecord& r) override {
        records.push_back({r.path, r.current, r.old, r.written, r.added});
    }
    std::vector<RecordedString> records;
};
