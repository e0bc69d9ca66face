#include "archives/game_archive_factory.h"

#include "errors/error.h"
#include "archives/common_folder_archive.h"
#include "archives/gta_img2.h"
#include "platform/file_system.h"

namespace {

// Exactly ".img": the installer decides by the same spelling which targets
// lie inside an archive.
bool hasImgExtension(const std::wstring& path) {
    static const std::wstring extension = L".img";
    return path.size() > extension.size() && path.compare(path.size() - extension.size(), extension.size(), extension) == 0;
}

}  // namespace

std::shared_ptr<IGameArchive> CreateGameArchive(const std::wstring& path) {
    if (platform::isDirectory(path) || !platform::exists(path)) return std::make_shared<CommonFolderArchive>();
    if (hasImgExtension(path)) return std::make_shared<GtaIMG2>();
    throw Error("Unrecognized archive model");
}
