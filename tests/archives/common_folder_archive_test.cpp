/*
 * Checks CommonFolderArchive, which treats a plain folder as an archive: Open creates and
 * normalises the folder, files are added, extracted and deleted by copying into and out of it,
 * names that would leave the folder raise Error, and the rebuild calls change nothing on disk.
 */
#include "archives/common_folder_archive.h"

#include <gtest/gtest.h>

#include "errors/error.h"
#include "platform/file_system.h"
#include "support/temp_folder.h"

namespace {

class CommonFolderArchiveTest : public testing::Test {
protected:
    std::wstring sep() const { return std::wstring(1, platform::preferredSeparator()); }
    TempFolder folder;
};

TEST_F(CommonFolderArchiveTest, OpenCreatesTheFolderWithItsParents) {
    // Backslashes act as separators here, so three nested folders are created, not one folder with
    // an odd name.
    const std::wstring path = folder.file(L"a\\b\\c");
    CommonFolderArchive archive;
    EXPECT_TRUE(archive.Open(path));
    EXPECT_TRUE(archive.IsOpen());
    EXPECT_TRUE(platform::isDirectory(folder.file(L"a")));
    EXPECT_TRUE(platform::isDirectory(path));
}

TEST_F(CommonFolderArchiveTest, NormalisesTheFolderPath) {
    CommonFolderArchive archive;
    // Doubled and trailing separators and forward slashes are all rewritten to the platform's
    // separator, with no trailing one.
    archive.Open(folder.path() + L"//models/cars/");
    EXPECT_EQ(archive.FolderPath(), folder.path() + sep() + L"models" + sep() + L"cars");
    EXPECT_TRUE(platform::isDirectory(archive.FolderPath()));
}

TEST_F(CommonFolderArchiveTest, AddsFindsExtractsAndDeletes) {
    CommonFolderArchive archive;
    ASSERT_TRUE(archive.Open(folder.file(L"game")));
    const auto source = folder.file(L"source.dff");
    writeWholeFile(source, std::string("model bytes"));
    // A file of the same name already exists, so AddFile must overwrite it.
    writeWholeFile(folder.file(L"game") + sep() + L"infernus.dff", std::string("old"));

    EXPECT_TRUE(archive.AddFile(L"infernus.dff", source));
    EXPECT_TRUE(archive.HasFile("infernus.dff"));
    EXPECT_EQ(readWholeFile(folder.file(L"game") + sep() + L"infernus.dff"), readWholeFile(source));

    const auto out = folder.file(L"out.dff");
    // The output exists beforehand as well; extracting replaces it.
    writeWholeFile(out, std::string("to be replaced"));
    EXPECT_TRUE(archive.ExtractFile(L"infernus.dff", out));
    EXPECT_EQ(readWholeFile(out), readWholeFile(source));

    archive.DeleteFile("infernus.dff");
    EXPECT_FALSE(archive.HasFile("infernus.dff"));
    archive.DeleteFile("infernus.dff");  // already gone: nothing to report
}

// A name the folder lacks still reports success, yet no output file appears.
TEST_F(CommonFolderArchiveTest, ExtractingAMissingFileCreatesNothing) {
    CommonFolderArchive archive;
    ASSERT_TRUE(archive.Open(folder.file(L"game")));
    EXPECT_TRUE(archive.ExtractFile(L"missing.dff", folder.file(L"out.dff")));
    EXPECT_FALSE(platform::exists(folder.file(L"out.dff")));
}

// A missing source and an output in a missing folder both come back false, and the failed add
// leaves no file behind.
TEST_F(CommonFolderArchiveTest, ReportsCopiesThatFailed) {
    CommonFolderArchive archive;
    ASSERT_TRUE(archive.Open(folder.file(L"game")));
    EXPECT_FALSE(archive.AddFile(L"a.dff", folder.file(L"missing.dff")));
    EXPECT_FALSE(archive.HasFile("a.dff"));
    writeWholeFile(folder.file(L"game") + sep() + L"b.dff", std::string("b"));
    EXPECT_FALSE(archive.ExtractFile(L"b.dff", folder.file(L"no-such-folder") + sep() + L"out.dff"));
}

TEST_F(CommonFolderArchiveTest, KeepsEveryNameInsideTheFolder) {
    CommonFolderArchive archive;
    ASSERT_TRUE(archive.Open(folder.file(L"game")));
    const auto source = folder.file(L"source.dff");
    writeWholeFile(source, std::string("x"));
    const auto outside = folder.file(L"outside.txt");
    writeWholeFile(outside, std::string("keep me"));
    // Parent references in either separator style, the folder itself, an empty name, a subfolder
    // path and a drive-relative name are each refused.
    const std::string hostile[] = {"..\\outside.txt", "../outside.txt", "..", ".", "", "sub/x", "c:x"};
    for (const std::string& name : hostile) {
        SCOPED_TRACE(name);
        const std::wstring wide(name.begin(), name.end());
        EXPECT_THROW(archive.AddFile(wide, source), Error);
        EXPECT_THROW(archive.ExtractFile(wide, folder.file(L"out")), Error);
        EXPECT_FALSE(archive.HasFile(name));
        archive.DeleteFile(name);
    }
    // The file beside the folder keeps its bytes, and the folder and the output stay empty, so no
    // refused name wrote or deleted anything.
    EXPECT_EQ(readWholeFile(outside), std::vector<char>({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    EXPECT_EQ(platform::listDirectory(folder.file(L"game"))->size(), 0u);
    EXPECT_FALSE(platform::exists(folder.file(L"out")));
}

// A folder has no layout to optimise: the copy reports success without creating anything, and the
// directory and preparation calls leave the disk as it was.
TEST_F(CommonFolderArchiveTest, HasNothingToRebuild) {
    CommonFolderArchive archive;
    ASSERT_TRUE(archive.Open(folder.file(L"game")));
    EXPECT_TRUE(archive.CreateOptimizedCopy(folder.file(L"copy")));
    archive.WriteDirectory();
    archive.PrepareForNewFiles({"a", "b"});
    EXPECT_FALSE(platform::exists(folder.file(L"copy")));
    archive.Close();
    EXPECT_FALSE(archive.IsOpen());
}

}  // namespace
