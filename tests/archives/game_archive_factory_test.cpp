/*
 * Checks that CreateGameArchive picks the archive type from the path: an existing file ending
 * exactly in lower-case .img gives GtaIMG2, a folder or a path not yet there gives
 * CommonFolderArchive, and any other existing file raises Error "Unrecognized archive model". The
 * archive comes back unopened.
 */
#include "archives/game_archive_factory.h"

#include <gtest/gtest.h>

#include "errors/error.h"
#include "archives/common_folder_archive.h"
#include "archives/gta_img2.h"
#include "platform/file_system.h"
#include "support/temp_folder.h"

namespace {

enum class Kind { Img, Folder, Unrecognized };

TEST(GameArchiveFactory, ChoosesTheArchiveByWhatThePathNames) {
    TempFolder folder;
    writeWholeFile(folder.file(L"gta3.img"), std::string("VER2"));
    writeWholeFile(folder.file(L"GTA3.IMG"), std::string("VER2"));
    writeWholeFile(folder.file(L"gta_sa.exe"), std::string("MZ"));
    // createDirectory reports no error on success; cars.img is a folder despite its extension.
    ASSERT_FALSE(platform::createDirectory(folder.file(L"cars.img")));
    const std::pair<std::wstring, Kind> cases[] = {
        {L"gta3.img", Kind::Img},
        {L"cars.img", Kind::Folder},       // a folder, whatever its name
        {L"missing.img", Kind::Folder},    // nothing there yet
        {L"models", Kind::Folder},
        {L"GTA3.IMG", Kind::Unrecognized},  // the extension is matched exactly
        {L"gta_sa.exe", Kind::Unrecognized},
    };
    for (const auto& [name, kind] : cases) {
        // The kind number labels each failure, since every case runs inside one test.
        SCOPED_TRACE(testing::Message() << static_cast<int>(kind));
        const std::wstring path = folder.file(name);
        if (kind == Kind::Unrecognized) {
            try {
                CreateGameArchive(path);
                ADD_FAILURE() << "no error";
            } catch (const Error& e) {
                EXPECT_STREQ(e.what(), "Unrecognized archive model");
            }
            continue;
        }
        const auto archive = CreateGameArchive(path);
        ASSERT_TRUE(archive);
        EXPECT_FALSE(archive->IsOpen());
        if (kind == Kind::Img)
            EXPECT_TRUE(dynamic_cast<GtaIMG2*>(archive.get()));
        else
            EXPECT_TRUE(dynamic_cast<CommonFolderArchive*>(archive.get()));
    }
}

}  // namespace
