#pragma once
// The one facade over the package container and the executable's resources.
// Users take turns: every chunk read moves the container's one file position.
#include <cstdint>
#include <memory>
#include <string>

#include "storage/i_common_storage.h"
#include "storage/repacker_storage.h"
#include "storage/win_res_storage.h"

class CommonStorage : public ICommonStorage {
public:
    // Opens the container for reading at once; its failures pass to the caller.
    CommonStorage(const std::wstring& path, uint32_t signSize);

    // The chunk deciphered, at its full padded length.
    std::vector<char> ReadDecryptedChunk(const std::wstring& name) override;
    std::vector<char> ReadChunk(const std::wstring& name) override;
    std::vector<char> ReadResource(const std::wstring& name) override;

private:
    std::wstring path_;
    std::shared_ptr<RepackerStorage> storage_;
    std::shared_ptr<WinResStorage> resources_;
};
