/*
 * Checks view::listFolders on real temporary folders: which subfolder names it returns and in what
 * order, and the path and parent it reports for a plain folder, a trailing separator and a missing
 * folder. It also covers the empty path, which lists roots and home instead of a folder.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/file_system.h"
#include "support/temp_folder.h"
#include "view/folder_listing.h"

namespace {

TEST(FolderListing, ListsSubfoldersSortedWithHiddenOnesLast) {
    TempFolder root;
    // The names differ in case and one starts with a dot, so the expected order shows that case is
    // ignored and that dot-named folders sort after the rest.
    for (const wchar_t* name : {L"b-games", L"A-mods", L".wine", L"c"})
        ASSERT_FALSE(platform::createDirectory(root.file(name)));
    // A plain file sits beside the folders and must not appear among the names.
    writeWholeFile(root.file(L"a-file.txt"), std::string("not a folder"));

    const auto listing = view::listFolders(root.path());
    EXPECT_TRUE(listing.readable);
    EXPECT_EQ(listing.path, root.path());
    EXPECT_EQ(listing.names, (std::vector<std::wstring>{L"A-mods", L"b-games", L"c", L".wine"}));
    EXPECT_FALSE(listing.parent.empty());
    // rfind from position 0 can match only at index 0, so any other match position fails here.
    EXPECT_EQ(root.path().rfind(listing.parent, 0), 0u) << "the parent is a prefix of the folder";
}

TEST(FolderListing, ATrailingSeparatorNamesTheSameFolder) {
    TempFolder root;
    ASSERT_FALSE(platform::createDirectory(root.file(L"inner")));
    const auto listing = view::listFolders(root.file(L"inner") + platform::preferredSeparator());
    EXPECT_EQ(listing.path, root.file(L"inner"));
    EXPECT_EQ(listing.parent, root.path());
}

TEST(FolderListing, AMissingFolderIsUnreadableNotAnError) {
    TempFolder root;
    const auto listing = view::listFolders(root.file(L"missing"));
    EXPECT_FALSE(listing.readable);
    EXPECT_TRUE(listing.names.empty());
    EXPECT_EQ(listing.parent, root.path()) << "the player can still go up";
}

TEST(FolderListing, TheStartingPointOffersTheRootsAndHome) {
    // The empty path stands for the starting point, which has no path of its own.
    const auto listing = view::listFolders(L"");
    EXPECT_TRUE(listing.path.empty());
    ASSERT_FALSE(listing.names.empty());
    for (const auto& place : listing.names) EXPECT_TRUE(platform::isDirectory(place)) << place.size();
}

TEST(FolderListing, ARootHasNoParent) {
    const auto roots = view::listFolders(L"").names;
    ASSERT_FALSE(roots.empty());
    const auto listing = view::listFolders(roots.front());
    EXPECT_TRUE(listing.readable);
    EXPECT_TRUE(listing.parent.empty());
}

}  // namespace
