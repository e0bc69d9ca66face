#include "gamedata/handling_cfg.h"

namespace Gta::Sa {

namespace {
// The line starts with the handling name, column 4 of the catalog line.
constexpr GameSpecConfig::ColumnSource kColumns[] = {{0, 4}};
}  // namespace

std::span<const GameSpecConfig::ColumnSource> HandlingCfg::modelColumns() const { return kColumns; }

}  // namespace Gta::Sa
