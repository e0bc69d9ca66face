#pragma once
// The editor of the game's "handling.cfg".
#include "gamedata/game_spec_config.h"

namespace Gta::Sa {

class HandlingCfg : public GameSpecConfig {
protected:
    std::span<const ColumnSource> modelColumns(const std::string& line) const override;
};

}  // namespace Gta::Sa
