#pragma once
// Where an editor records each line edit it applies, so that an uninstaller
// can undo it: the uninstall-package builder implements it.
#include <string>

class ILineEditRecorder {
public:
    virtual ~ILineEditRecorder() = default;
    // `current` finds the edited line again after the edit; `old` is the line
    // before it, empty when a line was added.
    virtual void addString(const std::wstring& path, const std::string& current, const std::string& old) = 0;
};
