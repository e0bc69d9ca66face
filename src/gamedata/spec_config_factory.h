#pragma once
// Picks the editor for each configuration file a mod edits.
#include <memory>
#include <string>

#include "gamedata/spec_config.h"

class SpecConfigFactory {
public:
    // Empty model names stand for "no model".
    SpecConfigFactory(int gameType, std::string defaultModel, std::string chosenModel);
    virtual ~SpecConfigFactory() = default;

    // The editor for the file at `path`, chosen by its file name, letter case
    // aside (game 0 and both models set), else DefaultSpecConfig; loaded when `open` is
    // set (Error "Can't open file" when that fails).
    std::unique_ptr<SpecConfig> create(const std::wstring& path, bool open);

private:
    int gameType_;
    std::string defaultModel_;
    std::string chosenModel_;
};
