#include <gtest/gtest.h>

#include <set>
#include <string>

#include "gamedata/model_catalog.h"
#include "storage/win_res_storage.h"
#include "templates/image_header.h"

namespace {

// Every model the page may offer has its picture in the program, a PNG of the
// one size the model grid lays out, and no two models share a picture file.
TEST(ModelPictures, EveryModelHasItsPicture) {
    WinResStorage resources;
    std::set<std::wstring> pictures;
    size_t models = 0;
    for (const gamedata::CatalogEntry& entry : gamedata::modelEntries()) {
        ++models;
        const std::wstring& picture = entry.at(L"imageID");
        SCOPED_TRACE(std::string(picture.begin(), picture.end()));
        EXPECT_TRUE(pictures.insert(picture).second) << "picture shared by two models";
        if (!resources.HasFile(picture)) {
            ADD_FAILURE() << "no such resource";
            continue;
        }
        const std::optional<ImageHeader> header = readImageHeader(resources.LoadFile(picture));
        ASSERT_TRUE(header.has_value());
        EXPECT_EQ(header->format, "png");
        EXPECT_EQ(header->width, 160u);
        EXPECT_EQ(header->height, 100u);
    }
    EXPECT_EQ(models, 262u);
}

}  // namespace
