#include "gamedata/carcols_dat.h"

namespace Gta::Sa {

namespace {
// The line starts with the model name.
constexpr GameSpecConfig::ColumnSource kColumns[] = {{0, 1}};
}  // namespace

std::span<const GameSpecConfig::ColumnSource> CarcolsDat::modelColumns(const std::string&) const { return kColumns; }

}  // namespace Gta::Sa
