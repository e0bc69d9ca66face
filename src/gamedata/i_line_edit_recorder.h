#pragma once
// Where an editor records each line edit it applies, so that an uninstaller
// can undo it: the uninstall-package builder implements it.
#include <string>

struct LineEditRecord {
    std::wstring path;    // the edited file, as the editor was given it
    std::string current;  // what finds the edited line again after the edit
    std::string old;      // the line before the edit; empty when a line was added
    std::string written;  // the whole line the edit left in the file
    bool added = false;   // the edit inserted a new line instead of replacing one
};

class ILineEditRecorder {
public:
    virtual ~ILineEditRecorder() = default;
    virtual void addString(const LineEditRecord& record) = 0;
};
