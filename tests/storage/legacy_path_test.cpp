/*
 * Tests LegacyPath, which keeps a folder taken from a path of type 0 or 1, and NormalizePath. Type
 * 1 drops the last component as a file name, while type 0 keeps the whole path as a folder. Runs
 * of separators collapse and a trailing one is dropped. Get, Exists and Create throw before Set,
 * and Create makes every missing parent.
 */
#include "storage/legacy_path.h"

#include <gtest/gtest.h>

#include "errors/error.h"
#include "platform/file_system.h"
#include "support/temp_folder.h"

namespace {

// Turns both slash kinds into the platform separator, so expected paths compare on any platform.
std::wstring native(std::wstring path) {
    for (auto& c : path)
        if (c == L'\\' || c == L'/') c = platform::preferredSeparator();
    return path;
}

TEST(LegacyPath, KeepsTheFolderOfWhatItIsGiven) {
    struct Case {
        const wchar_t* path;
        int type;
        std::wstring folder;
    };
    // A bare file name gives an empty folder, and a file at the root gives a single platform
    // separator.
    const Case cases[] = {
        {L"C:\\Games\\gta_sa.exe", 1, L"C:\\Games"},
        {L"gta_sa.exe", 1, L""},
        {L"\\gta_sa.exe", 1, std::wstring(1, platform::preferredSeparator())},
        {L"C:\\Games\\\\mods\\", 0, L"C:\\Games\\mods"},
        {L"C:\\\\\\\\Games", 0, L"C:\\Games"},
        {L"/opt//games/", 0, L"/opt/games"},
        {L"models/gta3.img", 1, L"models"},
        {L"C:\\Games\\\\sa\\gta_sa.exe", 1, L"C:\\Games\\sa"},
    };
    for (const auto& c : cases) {
        LegacyPath path;
        path.Set(c.path, c.type);
        EXPECT_EQ(path.Get(), c.folder) << c.path;
    }
}

TEST(LegacyPath, RefusesWhatItCannotHold) {
    struct Case {
        const wchar_t* path;
        int type;
        const char* message;
    };
    // Type 1 needs a file name after the last separator, of either kind. Types outside 0 and 1 are
    // refused.
    const Case cases[] = {
        {L"C:\\Games\\", 1, "File name ends with path delimiter"},
        {L"C:/Games/", 1, "File name ends with path delimiter"},
        {L"C:\\Games", 2, "Invalid path type"},
        {L"C:\\Games", -1, "Invalid path type"},
    };
    for (const auto& c : cases) {
        LegacyPath path;
        try {
            path.Set(c.path, c.type);
            ADD_FAILURE() << "accepted " << c.path;
        } catch (const PathException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(LegacyPath, RefusesUseBeforeSet) {
    LegacyPath path;
    EXPECT_THROW(path.Get(), PathException);
    EXPECT_THROW(path.Exists(), PathException);
    EXPECT_THROW(path.Create(), PathException);
}

TEST(LegacyPath, CreatesEveryMissingParent) {
    TempFolder folder;
    ASSERT_FALSE(platform::createDirectory(folder.file(L"a")));
    LegacyPath path;
    // Only a exists so far, so Exists is false until Create makes both b and c.
    path.Set(folder.path() + L"\\a\\b\\c", 0);
    EXPECT_FALSE(path.Exists());
    EXPECT_TRUE(path.Create());
    EXPECT_TRUE(path.Exists());
    EXPECT_TRUE(platform::isDirectory(native(folder.path() + L"/a/b")));
    // Create also returns true when the folder is already there.
    EXPECT_TRUE(path.Create());  // an existing folder is fine
}

TEST(LegacyPath, CreateFailsWhereAFileStands) {
    TempFolder folder;
    writeWholeFile(folder.file(L"a"), std::string("x"));
    LegacyPath path;
    path.Set(folder.path() + L"/a/b", 0);
    // A file named a blocks the creation of a/b, and Create reports this by returning false, not
    // by throwing.
    EXPECT_FALSE(path.Create());
}

TEST(NormalizePath, UsesThePlatformSeparator) {
    // Runs of separators collapse, a trailing one is dropped, and each remaining one becomes the
    // platform separator. An empty path stays empty.
    EXPECT_EQ(NormalizePath(L"C:/Games//mods/"), native(L"C:\\Games\\mods"));
    EXPECT_EQ(NormalizePath(L"models\\gta3.img\\infernus.dff"), native(L"models/gta3.img/infernus.dff"));
    EXPECT_EQ(NormalizePath(L""), L"");
}

}  // namespace
