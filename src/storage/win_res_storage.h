#pragma once
// The executable's own data resources, found by name without regard to case.
// A missing resource fails LoadFile with WIN_RES_STORAGE_LOAD_FILE.
#include "storage/i_win_res_storage.h"

class WinResStorage : public IWinResStorage {
public:
    std::vector<char> LoadFile(const std::wstring& name) override;
    bool HasFile(const std::wstring& name) override;
};
