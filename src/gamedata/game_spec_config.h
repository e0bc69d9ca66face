#pragma once
// The editors of the game's vehicle files. A mod's line is written for its
// default model; when the user chose another one, the model's columns of both
// the search and the new line are taken from the chosen model's catalog line
// before the line is looked for.
#include <span>

#include "gamedata/spec_config.h"

namespace Gta::Sa {

class GameSpecConfig : public SpecConfig {
public:
    struct ColumnSource {
        size_t column;         // column of the mod's line that is rewritten
        size_t catalogColumn;  // column of the chosen model's catalog line it takes
    };

    // Only SEARCH_LINE_STARTING_WITH with LINE_REPLACE. A missing line is
    // added after the section header when the file has one, else false.
    bool applyEdit(SearchType searchType, const std::string& searchString, ModifyType modifyType,
                   const std::string& actionString, const std::shared_ptr<ILineEditRecorder>& recorder,
                   const std::wstring& path, bool apply) override;

protected:
    // The model's columns in `line`, a search or a new line of this file.
    virtual std::span<const ColumnSource> modelColumns(const std::string& line) const = 0;
    // The line a missing model line goes after; null when the file has none.
    virtual const char* sectionHeader() const { return nullptr; }
    // The file named in the editor's wrong-type messages.
    virtual const char* fileNameInMessages() const { return "carcols.dat"; }
};

// What the uninstaller later looks for to find the edited line.
std::string currentLineAfterEdit(const std::string& searchString, const std::string& localSearch,
                                 const std::string& localAction, bool modelReplaced);

}  // namespace Gta::Sa
