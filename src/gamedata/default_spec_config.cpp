/*
 * Applies a mod's line edit as written. It finds the line, records the change for undo and
 * modifies the file. When apply is false it only stores the edit as the last one.
 */
#include "gamedata/default_spec_config.h"

#include "errors/error.h"
#include "gamedata/edit_log.h"

bool DefaultSpecConfig::applyEdit(SearchType searchType, const std::string& searchString, ModifyType modifyType,
                                  const std::string& actionString,
                                  const std::shared_ptr<ILineEditRecorder>& recorder, const std::wstring& path,
                                  bool apply) {
    gamedata::logEdit("DefaultSpecConfig: " + searchString + " to " + actionString);
    if (apply) {
        const bool found = search(searchType, searchString);
        if (modifyType != LINE_REPLACE && modifyType != LINE_ADD_BEFORE && modifyType != LINE_ADD_AFTER)
            throw Error("Unsupported modification type");
        // An edit that finds no line is refused, not applied somewhere else.
        if (!found) return false;
        // A replacement reads the selected line before modify overwrites it; an added line has no
        // old text.
        const bool added = modifyType != LINE_REPLACE;
        const std::string old = added ? std::string() : getSelectedLine();
        if (recorder) recorder->addString({path, actionString, old, actionString, added});
        modify(modifyType, actionString);
    }
    // This is reached when apply is false too, so a dry run still stores the last edit.
    setLastEdit(searchString, actionString);
    return true;
}
