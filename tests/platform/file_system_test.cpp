/*
 * Checks the platform file layer through the error codes it returns: an empty error_code means
 * success, and failures are compared with specific errc values. The FileSystemContract fixture
 * gives each test a fresh temp folder holding a five-byte file and an empty folder. The tests
 * cover kinds and sizes, creating, removing, renaming and copying, listing, read-only handling,
 * and whole-file replacement through a helper file. They also cover a fault seam that makes one
 * chosen counted call fail, and free space compared with std::filesystem.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/disk_space.h"
#include "platform/fault_injection.h"
#include "platform/file_replacement.h"
#include "platform/native_file.h"
#include "support/temp_folder.h"

// What every platform's file and folder services promise, checked natively and
// under Wine.
namespace {

class FileSystemContract : public ::testing::Test {
protected:
    TempFolder folder;
    // Members are initialised in declaration order, so folder exists before the file and dir paths
    // are built from it.
    std::wstring file = folder.file(L"file.txt");
    std::wstring dir = folder.file(L"dir");
    void SetUp() override {
        writeWholeFile(file, std::string("12345"));
        ASSERT_FALSE(platform::createDirectory(dir));
    }
};

TEST_F(FileSystemContract, TellsWhatHasAName) {
    EXPECT_EQ(*platform::fileKind(file), platform::FileKind::File);
    EXPECT_EQ(*platform::fileKind(dir), platform::FileKind::Directory);
    EXPECT_EQ(*platform::fileKind(folder.file(L"none")), platform::FileKind::None);
    // A path below a missing name also reports None rather than an error.
    EXPECT_EQ(*platform::fileKind(folder.file(L"none\\deeper")), platform::FileKind::None);
    EXPECT_EQ(*platform::fileSize(file), 5u);
    EXPECT_EQ(platform::fileSize(folder.file(L"none")).error(), std::errc::no_such_file_or_directory);
    // The size of a folder is an error, with no particular code required.
    EXPECT_TRUE(platform::fileSize(dir).error());
}

TEST_F(FileSystemContract, CreatingAFolderThatIsThereIsSuccessUnlessItMustBeNew) {
    EXPECT_FALSE(platform::createDirectory(dir));
    EXPECT_EQ(platform::createDirectory(dir, platform::ExistingFolder::Refuse), std::errc::file_exists);
    // The default mode accepts only an existing folder, so a file already holding the name is an
    // error.
    EXPECT_TRUE(platform::createDirectory(file));  // a file has the name
    // Missing parent folders are not created.
    EXPECT_EQ(platform::createDirectory(folder.file(L"a\\b")), std::errc::no_such_file_or_directory);
}

TEST_F(FileSystemContract, RemovingWhatIsNotThereIsSuccess) {
    EXPECT_FALSE(platform::removeFile(folder.file(L"none")));
    EXPECT_FALSE(platform::removeDirectory(folder.file(L"none")));
    writeWholeFile(folder.file(L"dir\\inside"), std::string("x"));
    // removeDirectory does not delete contents; a folder with a file inside gives
    // directory_not_empty.
    EXPECT_EQ(platform::removeDirectory(dir), std::errc::directory_not_empty);
    EXPECT_FALSE(platform::removeFile(file));
    EXPECT_FALSE(platform::exists(file));
}

TEST_F(FileSystemContract, RenameReplacesAndCopyKeepsTheSource) {
    writeWholeFile(folder.file(L"new.txt"), std::string("new"));
    EXPECT_FALSE(platform::renameReplacing(folder.file(L"new.txt"), file));
    EXPECT_EQ(readWholeFile(file), std::vector<char>({'n', 'e', 'w'}));
    // The first rename moved the source away, so a second rename finds nothing to move.
    EXPECT_EQ(platform::renameReplacing(folder.file(L"new.txt"), file), std::errc::no_such_file_or_directory);
    EXPECT_FALSE(platform::copyFile(file, folder.file(L"copy.txt")));
    EXPECT_EQ(readWholeFile(folder.file(L"copy.txt")), readWholeFile(file));
    EXPECT_EQ(platform::copyFile(folder.file(L"none"), folder.file(L"copy.txt")), std::errc::no_such_file_or_directory);
    EXPECT_FALSE(platform::flushDirectory(folder.path()));
}

TEST_F(FileSystemContract, ListsAFolderOrSaysWhyNot) {
    const auto names = platform::listDirectory(folder.path());
    ASSERT_TRUE(names);
    // Exactly file.txt and dir, so the listing holds no entries for the folder itself or its
    // parent.
    EXPECT_EQ(names->size(), 2u);
    EXPECT_EQ(platform::listDirectory(folder.file(L"none")).error(), std::errc::no_such_file_or_directory);
}

TEST_F(FileSystemContract, ReadOnlyFilesAreOpenedForWritingAfterAll) {
    // Opening for writing clears the read-only flag instead of failing.
    ASSERT_FALSE(platform::setReadOnly(file, true));
    EXPECT_TRUE(platform::isReadOnly(file));
    platform::NativeFile writer;
    EXPECT_FALSE(writer.open(file, platform::FileMode::ReadWrite));
    EXPECT_FALSE(platform::isReadOnly(file));
}

// Replacing a file whole.
TEST_F(FileSystemContract, AReplacementAppearsWholeOnlyWhenCommitted) {
    platform::FileReplacement replacement;
    ASSERT_FALSE(replacement.begin(file));
    ASSERT_FALSE(replacement.file().write("replaced", 8));
    // The written bytes go to the helper file, so the target keeps its five bytes until commit.
    EXPECT_EQ(readWholeFile(file).size(), 5u);  // not before the commit
    EXPECT_TRUE(platform::exists(replacement.helperPath()));
    ASSERT_FALSE(replacement.commit());
    EXPECT_EQ(readWholeFile(file).size(), 8u);
    // Two entries remain, so the helper was moved onto the target rather than left beside it.
    EXPECT_EQ(platform::listDirectory(folder.path())->size(), 2u);  // no helper left
}

TEST_F(FileSystemContract, AnAbandonedReplacementLeavesTheTargetAndNoHelper) {
    {
        // The replacement is destroyed without a commit, which must remove the helper and leave
        // the target unchanged.
        platform::FileReplacement replacement;
        ASSERT_FALSE(replacement.begin(file));
        ASSERT_FALSE(replacement.file().write("half", 4));
    }
    EXPECT_EQ(readWholeFile(file).size(), 5u);
    EXPECT_EQ(platform::listDirectory(folder.path())->size(), 2u);
}

TEST_F(FileSystemContract, HelperNamesAreNotPredictable) {
    platform::FileReplacement first, second;
    ASSERT_FALSE(first.begin(file));
    ASSERT_FALSE(second.begin(file));
    // Two replacements of the same target at the same time get different helper files.
    EXPECT_NE(first.helperPath(), second.helperPath());
}

// The fault seam: the Nth counted call fails with the chosen error, once.
TEST(FaultSeam, FailsTheChosenCallOnceWithTheChosenError) {
    TempFolder folder;
    const auto path = folder.file(L"f.bin");
    const std::error_code full = std::make_error_code(std::errc::no_space_on_device);
    platform::NativeFile file;
    {
        // With fault 2, the open is counted call 1 and succeeds, the first write is call 2 and
        // fails, and the second write is call 3 and succeeds; this gives fired() true and a count
        // of 3.
        platform::ScopedFault fault(2, full);  // open is the first call, write the second
        ASSERT_FALSE(file.open(path, platform::FileMode::Write));
        EXPECT_EQ(file.write("abc", 3), full);
        EXPECT_FALSE(file.write("abc", 3));
        EXPECT_TRUE(platform::faults::fired());
        EXPECT_EQ(platform::faults::callsCounted(), 3u);
    }
    // Once the fault leaves scope, writes succeed again: two writes of 3 bytes make the 6-byte
    // file below.
    EXPECT_FALSE(file.write("abc", 3));  // disarmed
    file.close();
    EXPECT_EQ(readWholeFile(path).size(), 6u);
}

TEST(FaultSeam, ReachesEveryFileCall) {
    TempFolder folder;
    const auto path = folder.file(L"f.bin");
    writeWholeFile(path, std::string("data"));
    const std::error_code denied = std::make_error_code(std::errc::permission_denied);
    // Each call arms a new fault on the first counted call, so a matching error shows that the
    // operation passes through the seam.
    const auto failsFirst = [&](auto&& call) {
        platform::ScopedFault fault(1, denied);
        return call() == denied;
    };
    platform::NativeFile file;
    EXPECT_TRUE(failsFirst([&] { return file.open(path, platform::FileMode::ReadWrite); }));
    // The faulted open left the file closed, so it is opened for real before the remaining calls.
    ASSERT_FALSE(file.open(path, platform::FileMode::ReadWrite));
    char byte;
    EXPECT_TRUE(failsFirst([&] { return file.read(&byte, 1).error(); }));
    EXPECT_TRUE(failsFirst([&] { return file.write("x", 1); }));
    EXPECT_TRUE(failsFirst([&] { return file.setSize(1); }));
    EXPECT_TRUE(failsFirst([&] { return file.flush(); }));
    EXPECT_TRUE(failsFirst([&] { return file.copyRangeTo(file, 0, 1).error(); }));
    file.close();
    EXPECT_TRUE(failsFirst([&] { return platform::renameReplacing(path, path + L"2"); }));
    EXPECT_TRUE(failsFirst([&] { return platform::removeFile(path); }));
    EXPECT_TRUE(failsFirst([&] { return platform::createDirectory(folder.file(L"d")); }));
    EXPECT_TRUE(failsFirst([&] { return platform::copyFile(path, path + L"3"); }));
    // Every faulted call left no trace: the file still holds "data" and the folder was not
    // created.
    EXPECT_EQ(readWholeFile(path), std::vector<char>({'d', 'a', 't', 'a'}));
    EXPECT_FALSE(platform::exists(folder.file(L"d")));
}

}  // namespace

namespace {

// Free space as the standard library measures it, give or take what other
// programs write meanwhile.
TEST(DiskSpace, TellsTheRoomLeftOrWhyNot) {
    TempFolder folder;
    const auto free = platform::freeDiskSpace(folder.path());
    ASSERT_TRUE(free) << free.error().message();
    const uint64_t reference = std::filesystem::space(folder.path()).available;
    // 256 << 20 is 268435456 bytes (256 MiB), room for other programs writing between the two
    // measurements.
    const uint64_t slack = 256u << 20;
    EXPECT_GT(*free, 0u);
    EXPECT_LE(*free, reference + slack);
    EXPECT_GE(*free + slack, reference);
    // A missing path gives no_such_file_or_directory rather than the free space of its parent.
    EXPECT_EQ(platform::freeDiskSpace(folder.file(L"none")).error(), std::errc::no_such_file_or_directory);
}

}  // namespace
