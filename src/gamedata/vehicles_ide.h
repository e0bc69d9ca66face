#pragma once
// The editor of the game's "vehicles.ide".
#include "gamedata/game_spec_config.h"

namespace Gta::Sa {

class VehiclesIde : public GameSpecConfig {
protected:
    std::span<const ColumnSource> modelColumns(const std::string& line) const override;
    const char* fileNameInMessages() const override { return "vehicles.ide"; }
};

}  // namespace Gta::Sa
