#include "gamedata/handling_cfg.h"

#include "gamedata/column_helpers.h"

namespace Gta::Sa {

namespace {
// A car line starts with the handling name, column 4 of the catalog line.
constexpr GameSpecConfig::ColumnSource kCarColumns[] = {{0, 4}};
// Bike ('!'), boat ('%') and plane ('$') lines carry their kind's marker
// first and the handling name second.
constexpr GameSpecConfig::ColumnSource kMarkedColumns[] = {{1, 4}};

// Whether the line's first field is one of those markers.
bool startsWithKindMarker(const std::string& line) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return false;
    const char c = line[start];
    if (c != '!' && c != '%' && c != '$') return false;
    return start + 1 == line.size() || isWhiteSpaceByte(line[start + 1]);
}
}  // namespace

std::span<const GameSpecConfig::ColumnSource> HandlingCfg::modelColumns(const std::string& line) const {
    if (startsWithKindMarker(line)) return kMarkedColumns;
    return kCarColumns;
}

}  // namespace Gta::Sa
