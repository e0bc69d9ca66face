#pragma once
// Progress of a silent run: one line on standard output per report that
// changes something, the percentage and the text ("37 Installing file: ...").
#include <string>

#include "install/progress.h"

class StandardOutputProgress : public IShowCompletion {
public:
    void report(unsigned percentage, const std::wstring& text) override;

private:
    unsigned lastPercentage_ = ~0u;
    std::wstring lastText_;
};
