/*
 * Maps the mod description's search and modify names to enum values by exact, case-sensitive
 * comparison; any other name gives SEARCH_INVALID or MODIFY_INVALID.
 */
#include "gamedata/line_edit_types.h"

SearchType searchTypeFromName(std::string_view name) {
    if (name == "SEARCH_LINE_STARTING_WITH") return SEARCH_LINE_STARTING_WITH;
    if (name == "SEARCH_LINE_MATCHING") return SEARCH_LINE_MATCHING;
    if (name == "SEARCH_LINE_CONTAINING") return SEARCH_LINE_CONTAINING;
    return SEARCH_INVALID;
}

ModifyType modifyTypeFromName(std::string_view name) {
    // The index is cast to ModifyType, so this order must match the enum's values 0 to 5.
    static constexpr std::string_view kNames[] = {"LINE_REPLACE",    "LINE_ADD_BEFORE", "LINE_ADD_AFTER",
                                                  "LINE_ADD_TOP",    "LINE_ADD_BOTTOM", "LINE_DELETE"};
    for (int i = 0; i < 6; ++i)
        if (name == kNames[i]) return static_cast<ModifyType>(i);
    return MODIFY_INVALID;
}
