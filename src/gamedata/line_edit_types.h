#pragma once
// How a line edit finds its line and what it does there. The values are those
// the mod description's names map to; names it does not know become the
// Invalid values, which the engine refuses.
#include <string_view>

enum SearchType : int {
    SEARCH_LINE_STARTING_WITH = 0,
    SEARCH_LINE_MATCHING = 1,
    SEARCH_LINE_CONTAINING = 2,
    SEARCH_INVALID = 3,
};

enum ModifyType : int {
    LINE_REPLACE = 0,
    LINE_ADD_BEFORE = 1,
    LINE_ADD_AFTER = 2,
    LINE_ADD_TOP = 3,
    LINE_ADD_BOTTOM = 4,
    LINE_DELETE = 5,
    MODIFY_INVALID = 6,
};

SearchType searchTypeFromName(std::string_view name);
ModifyType modifyTypeFromName(std::string_view name);
