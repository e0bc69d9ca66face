#pragma once
// The editor for files the program knows nothing about, and for every file
// when no model is being replaced: the mod's edit is applied as written.
#include "gamedata/spec_config.h"

class DefaultSpecConfig : public SpecConfig {
public:
    // Any search type; only LINE_REPLACE, LINE_ADD_BEFORE and LINE_ADD_AFTER
    // (Error "Unsupported modification type" after the search otherwise).
    bool applyEdit(SearchType searchType, const std::string& searchString, ModifyType modifyType,
                   const std::string& actionString, const std::shared_ptr<ILineEditRecorder>& recorder,
                   const std::wstring& path, bool apply) override;
};
