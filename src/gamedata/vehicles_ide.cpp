#include "gamedata/vehicles_ide.h"

namespace Gta::Sa {

namespace {
// Id, model, texture dictionary, type, handling and game name: all from the catalog line.
constexpr GameSpecConfig::ColumnSource kColumns[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
}  // namespace

std::span<const GameSpecConfig::ColumnSource> VehiclesIde::modelColumns(const std::string&) const { return kColumns; }

}  // namespace Gta::Sa
