#pragma once
// The archive that a path names: an existing file ending in ".img" is an IMG
// archive; a folder, or a path where nothing exists yet, is a folder archive.
// Any other existing file fails with Error "Unrecognized archive model". The
// archive comes back unopened.
#include <memory>
#include <string>

#include "archives/i_game_archive.h"

std::shared_ptr<IGameArchive> CreateGameArchive(const std::wstring& path);
