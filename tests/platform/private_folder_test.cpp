// The private folder of a run: new, unpredictable, owner-only, and removed
// with all it holds, without ever reaching through a link to what lies outside.
#include "platform/private_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/fault_injection.h"
#include "platform/file_system.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A backslash as the preferred separator is taken to mean Windows, and that answer only gates the
// POSIX permission check in the first test.
bool onWindows() { return platform::preferredSeparator() == L'\\'; }

// Makes a link, or says why this system would not (Windows grants links to
// privileged users only).
std::string makeLink(const std::wstring& target, const std::wstring& link, bool folder) {
    // The error_code overloads report a refused link instead of throwing, so a system that will
    // not make links lets the tests skip the link cases rather than crash.
    std::error_code error;
    if (folder)
        fs::create_directory_symlink(target, link, error);
    else
        fs::create_symlink(target, link, error);
    // An empty string means the link was made; callers check `.empty()` to skip, or compare with
    // "" to require it.
    return error ? error.message() : std::string();
}

TEST(PrivateFolder, IsNewUnpredictableAndTheOwnersOnly) {
    platform::PrivateFolder first, second;
    EXPECT_TRUE(first.path().empty());
    // create returns an error_code, so ASSERT_FALSE requires success; the path is empty until
    // then.
    ASSERT_FALSE(first.create());
    ASSERT_FALSE(second.create(L"other-"));
    EXPECT_NE(first.path(), second.path());
    EXPECT_TRUE(platform::isDirectory(first.path()));
    const std::wstring expected = platform::temporaryFolder() + platform::preferredSeparator() + L"gearsmithy-";
    EXPECT_EQ(first.path().rfind(expected, 0), 0u);
    // After the fixed prefix the name has exactly 16 more characters, so a prefix of length 20
    // gives a path of length 36 past the temporary folder and separator.
    EXPECT_EQ(first.path().size(), expected.size() + 16);
    EXPECT_NE(second.path().find(L"other-"), std::wstring::npos);
    if (!onWindows()) {
        // Masking with perms::all drops set-id and sticky bits, leaving only the nine permission
        // bits, which must be owner read, write and execute alone.
        EXPECT_EQ(fs::status(first.path()).permissions() & fs::perms::all, fs::perms::owner_all);
    }
}

TEST(PrivateFolder, ANameThatIsTakenIsRefused) {
    TempFolder folder;
    const std::wstring file = folder.file(L"file");
    writeWholeFile(file, std::string("x"));
    const std::wstring taken[] = {folder.path(), file};
    // Both an existing folder and an existing file are refused with file_exists, so creation never
    // adopts a name that is already there.
    for (const auto& path : taken) EXPECT_EQ(platform::createPrivateDirectory(path), std::errc::file_exists);
    // The link points at a name that does not exist yet; had creation followed it, "elsewhere"
    // would appear, which the next check rules out.
    if (makeLink(folder.file(L"elsewhere"), folder.file(L"link"), true).empty()) {
        EXPECT_EQ(platform::createPrivateDirectory(folder.file(L"link")), std::errc::file_exists);
        EXPECT_FALSE(platform::exists(folder.file(L"elsewhere")));
    }
}

TEST(PrivateFolder, GoesWithEverythingInItWhenItsOwnerEnds) {
    std::wstring path;
    {
        platform::PrivateFolder folder;
        ASSERT_FALSE(folder.create());
        path = folder.path();
        const wchar_t sep = platform::preferredSeparator();
        ASSERT_FALSE(platform::createDirectory(path + sep + L"a"));
        ASSERT_FALSE(platform::createDirectory(path + sep + L"a" + sep + L"b"));
        writeWholeFile(path + sep + L"a" + sep + L"b" + sep + L"deep.bin", std::string("deep"));
        writeWholeFile(path + sep + L"top.bin", std::string("top"));
        writeWholeFile(path + sep + L"read-only.bin", std::string("ro"));
        // A read-only file inside must not stop the owner's destructor from removing the whole
        // tree.
        ASSERT_FALSE(platform::setReadOnly(path + sep + L"read-only.bin", true));
    }
    EXPECT_FALSE(platform::exists(path));
}

TEST(PrivateFolder, RemovalIsReportedAndRepeatable) {
    platform::PrivateFolder folder;
    // Removing before anything was created reports no error.
    EXPECT_FALSE(folder.remove());  // nothing created yet
    ASSERT_FALSE(folder.create());
    const std::wstring path = folder.path();
    writeWholeFile(path + platform::preferredSeparator() + L"f", std::string("f"));
    EXPECT_FALSE(folder.remove());
    EXPECT_FALSE(platform::exists(path));
    // A successful remove clears the path, so the second remove below has nothing to do and again
    // succeeds.
    EXPECT_TRUE(folder.path().empty());
    EXPECT_FALSE(folder.remove());
}

TEST(PrivateFolder, AFailedCreationLeavesNothing) {
    const std::error_code denied = std::make_error_code(std::errc::permission_denied);
    platform::PrivateFolder folder;
    {
        // The injected fault makes create report the denial, and the folder must keep no path
        // afterwards.
        platform::ScopedFault fault(1, denied);
        EXPECT_EQ(folder.create(), denied);
    }
    EXPECT_TRUE(folder.path().empty());
}

TEST(RemoveTree, NeverReachesThroughALink) {
    TempFolder outside;
    const std::wstring kept = outside.file(L"kept.txt");
    writeWholeFile(kept, std::string("kept"));
    platform::PrivateFolder folder;
    ASSERT_FALSE(folder.create());
    // The trailing separator lets each link name be appended directly.
    const std::wstring inner = folder.path() + platform::preferredSeparator();
    const std::string folderLink = makeLink(outside.path(), inner + L"to-folder", true);
    if (!folderLink.empty()) GTEST_SKIP() << "links cannot be made here: " << folderLink;
    ASSERT_EQ(makeLink(kept, inner + L"to-file", false), "");
    // A dangling link must be removed like the others, even though its target is missing.
    ASSERT_EQ(makeLink(inner + L"missing", inner + L"dangling", false), "");
    EXPECT_FALSE(folder.remove());
    // The link itself goes; the folder and file it pointed at stay, as the next two checks show.
    EXPECT_FALSE(platform::exists(inner + L"to-folder"));
    EXPECT_EQ(readWholeFile(kept), std::vector<char>({'k', 'e', 'p', 't'}));
    EXPECT_TRUE(platform::isDirectory(outside.path()));
}

TEST(RemoveTree, RemovesFilesFoldersAndNothing) {
    TempFolder folder;
    const std::wstring file = folder.file(L"file");
    writeWholeFile(file, std::string("x"));
    EXPECT_FALSE(platform::removeTree(file));
    EXPECT_FALSE(platform::exists(file));
    EXPECT_FALSE(platform::removeTree(folder.file(L"missing")));
    // A path below a missing folder is not an error either, just nothing to remove.
    EXPECT_FALSE(platform::removeTree(folder.file(L"missing") + platform::preferredSeparator() + L"deeper"));
    const std::wstring sub = folder.file(L"sub");
    ASSERT_FALSE(platform::createDirectory(sub));
    writeWholeFile(sub + platform::preferredSeparator() + L"x", std::string("x"));
    EXPECT_FALSE(platform::removeTree(sub + platform::preferredSeparator()));  // a trailing separator too
    EXPECT_FALSE(platform::exists(sub));
}

TEST(RemoveTree, AFailureIsReportedWithTheTreeInPart) {
    TempFolder folder;
    const std::wstring sub = folder.file(L"sub");
    ASSERT_FALSE(platform::createDirectory(sub));
    writeWholeFile(sub + platform::preferredSeparator() + L"x", std::string("x"));
    const std::error_code busy = std::make_error_code(std::errc::device_or_resource_busy);
    {
        platform::ScopedFault fault(2, busy);  // the file goes, its folder fails
        EXPECT_EQ(platform::removeTree(sub), busy);
    }
    // After the partial failure the folder is still there, and a second removal finishes the job.
    EXPECT_TRUE(platform::isDirectory(sub));
    EXPECT_FALSE(platform::removeTree(sub));
    EXPECT_FALSE(platform::exists(sub));
}

}  // namespace
