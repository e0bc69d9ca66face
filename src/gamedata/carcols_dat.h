#pragma once
// The editor of the game's "carcols.dat".
#include "gamedata/game_spec_config.h"

namespace Gta::Sa {

class CarcolsDat : public GameSpecConfig {
protected:
    std::span<const ColumnSource> modelColumns(const std::string& line) const override;
    const char* sectionHeader() const override { return "car"; }
};

}  // namespace Gta::Sa
