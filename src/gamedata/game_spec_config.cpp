/*
 * Edits the game's vehicle files. When the user chose another model, the chosen model's catalog
 * columns are copied into the search and the new line before the search. A found line is replaced;
 * otherwise the line is added after the section header. Each edit is recorded with the key
 * currentLineAfterEdit picks for the uninstaller. Subclasses supply the model columns and the
 * header.
 */
#include "gamedata/game_spec_config.h"

#include "errors/error.h"
#include "gamedata/column_helpers.h"
#include "gamedata/model_catalog.h"
#include "gamedata/edit_log.h"
#include "platform/text_encoding.h"

namespace Gta::Sa {

namespace {

// Without blanks, tabs and apostrophes, so that spacing and quoting do not
// decide whether a new line still starts with its search string.
std::string squeeze(const std::string& text) {
    std::string squeezed;
    squeezed.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\'') squeezed.push_back(c);
    return squeezed;
}

}  // namespace

std::string currentLineAfterEdit(const std::string& searchString, const std::string& localSearch,
                                 const std::string& localAction, bool modelReplaced) {
    std::string current = localAction;
    // If the new line still begins with the search once blanks, tabs and apostrophes are removed,
    // the trimmed search finds it again. For example, search "car1" with new line "car1 1 2" gives
    // "car1". Otherwise the key is the whole new line.
    if (squeeze(localAction).starts_with(squeeze(searchString))) current = trim(searchString);
    // With a model replaced, the rewritten search is the key, whatever the new line begins with.
    if (modelReplaced) current = trim(localSearch);
    return current;
}

bool GameSpecConfig::applyEdit(SearchType searchType, const std::string& searchString, ModifyType modifyType,
                               const std::string& actionString, const std::shared_ptr<ILineEditRecorder>& recorder,
                               const std::wstring& path, bool apply) {
    if (searchType != SEARCH_LINE_STARTING_WITH)
        throw Error(std::string("Wrong search type in ") + fileNameInMessages());
    if (modifyType != LINE_REPLACE) throw Error(std::string("Wrong modification type in ") + fileNameInMessages());

    std::string localSearch = searchString;
    std::string localAction = actionString;
    const bool modelReplaced = chosenModel() != defaultModel();
    if (modelReplaced) {
        // The catalog line is comma separated, so getField splits it at its commas.
        const std::string catalogLine =
            gamedata::defaultLine(gamedata::kGameSanAndreas, platform::utf8ToWideLossy(chosenModel()));
        // Each line names its own columns: the search and the new line may
        // differ in kind (a marker column before the name).
        for (const ColumnSource& source : modelColumns(searchString))
            localSearch = replaceField(localSearch, source.column, getField(catalogLine, source.catalogColumn));
        for (const ColumnSource& source : modelColumns(actionString))
            localAction = replaceField(localAction, source.column, getField(catalogLine, source.catalogColumn));
        gamedata::logEdit(defaultModel() + " is going to be replaced with " + chosenModel());
    }

    if (apply) {
        // The rewritten search is looked for, so the chosen model's line is the one replaced.
        if (search(SEARCH_LINE_STARTING_WITH, localSearch)) {
            const std::string current = currentLineAfterEdit(searchString, localSearch, localAction, modelReplaced);
            const std::string old = getSelectedLine();
            if (recorder) recorder->addString({path, current, old, localAction, false});
            modify(LINE_REPLACE, localAction);
        } else if (const char* header = sectionHeader()) {
            // Selecting the header line makes LINE_ADD_AFTER insert the new line right below it.
            search(SEARCH_LINE_MATCHING, header);
            const std::string current = currentLineAfterEdit(searchString, localSearch, localAction, modelReplaced);
            if (recorder) recorder->addString({path, current, std::string(), localAction, true});
            modify(LINE_ADD_AFTER, localAction);
        } else {
            // A file without a header refuses the edit and records nothing.
            return false;
        }
    }
    // The rewritten strings are stored, so a dry run also reflects the chosen model.
    setLastEdit(localSearch, localAction);
    return true;
}

}  // namespace Gta::Sa
