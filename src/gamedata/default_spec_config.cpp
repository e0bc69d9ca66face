#include "gamedata/default_spec_config.h"

#include "errors/error.h"
#include "gamedata/edit_log.h"

bool DefaultSpecConfig::applyEdit(SearchType searchType, const std::string& searchString, ModifyType modifyType,
                                  const std::string& actionString,
                                  const std::shared_ptr<ILineEditRecorder>& recorder, const std::wstring& path,
                                  bool apply) {
    gamedata::logEdit("DefaultSpecConfig: " + searchString + " to " + actionString);
    if (apply) {
        // A miss is not checked here: replacing then fails on the missing selection.
        search(searchType, searchString);
        std::string old;
        switch (modifyType) {
            case LINE_REPLACE: old = getSelectedLine(); break;
            case LINE_ADD_BEFORE:
            case LINE_ADD_AFTER: break;
            default: throw Error("Unsupported modification type");
        }
        if (recorder) recorder->addString(path, actionString, old);
        modify(modifyType, actionString);
    }
    setLastEdit(searchString, actionString);
    return true;
}
