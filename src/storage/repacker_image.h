#pragma once
// An image kept as a chunk of the package, read anew on every GetData().
#include <memory>
#include <string>

#include "storage/i_common_storage.h"
#include "storage/i_image.h"

class RepackerImage : public IImage {
public:
    RepackerImage(std::shared_ptr<ICommonStorage> storage, std::wstring name)
        : storage_(std::move(storage)), name_(std::move(name)) {}

    bool IsAnimated() override { return false; }
    std::vector<char> GetData() override { return storage_->ReadChunk(name_); }

private:
    std::shared_ptr<ICommonStorage> storage_;
    std::wstring name_;
};
