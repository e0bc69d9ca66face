#pragma once
// Stands in for the uninstall-package builder: keeps what the editors record.
#include <string>
#include <vector>

#include "gamedata/i_line_edit_recorder.h"

struct RecordedString {
    std::wstring path;
    std::string current;
    std::string old;
    bool operator==(const RecordedString&) const = default;
};

class RecordingRecorder : public ILineEditRecorder {
public:
    void addString(const std::wstring& path, const std::string& current, const std::string& old) override {
        records.push_back({path, current, old});
    }
    std::vector<RecordedString> records;
};
