#pragma once
// The editor of the game's "carmods.dat".
#include "gamedata/game_spec_config.h"

namespace Gta::Sa {

class CarmodsDat : public GameSpecConfig {
protected:
    std::span<const ColumnSource> modelColumns(const std::string& line) const override;
    const char* sectionHeader() const override { return "mods"; }
};

}  // namespace Gta::Sa
