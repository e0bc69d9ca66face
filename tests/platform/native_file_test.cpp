/*
 * Exercises NativeFile on files built in a TempFolder: opening in each FileMode with its sharing
 * rules and error codes, reading, seeking, resizing, writing zeros, copying ranges between and
 * within handles, and deletion on close. open, write, setSize, flush and writeZeros return an
 * error code that is false on success, while read, seek, size and copyRangeTo return a count or
 * position that can carry an error instead. Results are checked through writeWholeFile,
 * readWholeFile and the file-system helpers.
 */
#include "platform/native_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/file_system.h"
#include "platform/system_error.h"
#include "support/temp_folder.h"

namespace {

using platform::FileMode;

// One row: open with first, then with second while first still holds the file; secondOpens is
// whether that second open must succeed.
struct ShareCase {
    FileMode first;
    FileMode second;
    bool secondOpens;
};

// Windows share rules: a second open succeeds only when each open shares every
// access the other one has.
TEST(NativeFile, FollowsTheShareRulesOfTheFourModes) {
    // All sixteen pairs of the four modes; only equal modes may share.
    constexpr FileMode R = FileMode::Read, W = FileMode::Write, RW = FileMode::ReadWrite,
                       D = FileMode::ReadDeleteOnClose;
    const ShareCase cases[] = {
        {R, R, true},   {R, W, false},  {R, RW, false},  {R, D, false},  {W, R, false},  {W, W, true},
        {W, RW, false}, {W, D, false},  {RW, R, false},  {RW, W, false}, {RW, RW, true}, {RW, D, false},
        {D, R, false},  {D, W, false},  {D, RW, false},  {D, D, true},
    };
    for (const auto& c : cases) {
        // A new folder and file per row, so a handle left open by one row cannot fail the next.
        TempFolder folder;
        const auto path = folder.file(L"shared.bin");
        writeWholeFile(path, std::string("0123456789"));
        platform::NativeFile first, second;
        ASSERT_FALSE(first.open(path, c.first));
        EXPECT_EQ(!second.open(path, c.second), c.secondOpens)
            << "modes " << int(c.first) << " then " << int(c.second);
        second.close();
        first.close();
    }
}

TEST(NativeFile, ReleasesTheShareWhenClosed) {
    TempFolder folder;
    const auto path = folder.file(L"a.bin");
    writeWholeFile(path, std::string("abc"));
    platform::NativeFile reader, writer;
    ASSERT_FALSE(reader.open(path, FileMode::Read));
    // The refusal is reported as device_or_resource_busy, and closing the reader is enough for the
    // same open to succeed.
    EXPECT_EQ(writer.open(path, FileMode::Write), std::errc::device_or_resource_busy);
    reader.close();
    EXPECT_FALSE(writer.open(path, FileMode::Write));
}

TEST(NativeFile, FailedWriteOpenLeavesTheContentsAlone) {
    TempFolder folder;
    const auto path = folder.file(L"keep.bin");
    writeWholeFile(path, std::string("keep me"));
    platform::NativeFile reader, writer;
    ASSERT_FALSE(reader.open(path, FileMode::Read));
    // The refused Write open must not truncate before failing: all seven bytes remain.
    ASSERT_TRUE(writer.open(path, FileMode::Write));
    reader.close();
    EXPECT_EQ(readWholeFile(path), std::vector<char>({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
}

TEST(NativeFile, OpenOfAFileDeniedDeletionKeepsIt) {
    TempFolder folder;
    const auto path = folder.file(L"busy.bin");
    writeWholeFile(path, std::string("x"));
    platform::NativeFile reader;
    ASSERT_FALSE(reader.open(path, FileMode::Read));
    // Deleting an open file is refused with the same busy code.
    EXPECT_EQ(platform::removeFile(path), std::errc::device_or_resource_busy);
    reader.close();
    EXPECT_FALSE(platform::removeFile(path));
    EXPECT_FALSE(platform::exists(path));
}

TEST(NativeFile, BackslashesSeparateFoldersOnEveryPlatform) {
    TempFolder folder;
    ASSERT_FALSE(platform::createDirectory(folder.file(L"models")));
    platform::NativeFile file;
    // Backslashes are appended to the folder's native path; on POSIX the file must still land
    // inside models rather than under a name containing backslashes.
    ASSERT_FALSE(file.open(folder.path() + L"\\models\\infernus.dff", FileMode::Write));
    file.close();
    EXPECT_TRUE(platform::exists(folder.file(L"models") + platform::preferredSeparator() + L"infernus.dff"));
}

TEST(NativeFile, OpensNonAsciiNames) {
    TempFolder folder;
    const auto path = folder.file(L"\u0430\u0434\u043C\u0438\u0440\u0430\u043B.txt");
    writeWholeFile(path, std::string("ok"));
    EXPECT_EQ(*platform::listDirectory(folder.path()), std::vector<std::wstring>{L"\u0430\u0434\u043C\u0438\u0440\u0430\u043B.txt"});
    EXPECT_EQ(readWholeFile(path).size(), 2u);
}

}  // namespace

TEST(NativeFileRange, CopiesARangeToTheDestinationPosition) {
    TempFolder folder;
    // Over 3 MiB, with the i / 4096 term shifting the pattern every 4096 bytes, so misplaced or
    // repeated blocks would not match.
    std::string bytes(3 * 1024 * 1024 + 77, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 4096);
    writeWholeFile(folder.file(L"source.bin"), bytes);
    platform::NativeFile source, destination;
    ASSERT_FALSE(source.open(folder.file(L"source.bin"), FileMode::ReadWrite));
    ASSERT_FALSE(destination.open(folder.file(L"out.bin"), FileMode::Write));
    // The four bytes written first show the copy goes to the destination's current position and
    // leaves it after the copied data, where tail follows.
    ASSERT_FALSE(destination.write("head", 4));
    EXPECT_EQ(*source.copyRangeTo(destination, 1000, 2 * 1024 * 1024 + 5), 2u * 1024 * 1024 + 5);
    // Past the end of the source: only what is there.
    EXPECT_EQ(*source.copyRangeTo(destination, bytes.size() - 10, 100), 10u);
    EXPECT_FALSE(destination.write("tail", 4));
    destination.close();
    const auto out = readWholeFile(folder.file(L"out.bin"));
    const std::string expected = "head" + bytes.substr(1000, 2 * 1024 * 1024 + 5) + bytes.substr(bytes.size() - 10) + "tail";
    EXPECT_EQ(std::string(out.begin(), out.end()), expected);
}

// What every platform's NativeFile promises, checked natively and under Wine.
class NativeFileContract : public ::testing::Test {
protected:
    TempFolder folder;
    // folder can be used here because members are initialized in declaration order and folder
    // comes first.
    std::wstring path = folder.file(L"data.bin");
};

TEST_F(NativeFileContract, OpeningWhatIsNotThereNamesTheReason) {
    platform::NativeFile file;
    for (FileMode mode : {FileMode::Read, FileMode::ReadWrite, FileMode::ReadDeleteOnClose})
        EXPECT_EQ(file.open(folder.file(L"missing.bin"), mode), std::errc::no_such_file_or_directory) << int(mode);
    const std::error_code error = file.open(folder.file(L"no-folder\\x.bin"), FileMode::Write);
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(platform::describeError(error).empty());
    EXPECT_FALSE(file.isOpen());
}

TEST_F(NativeFileContract, CreateNewRefusesAnyExistingName) {
    writeWholeFile(path, std::string("old"));
    platform::NativeFile file;
    EXPECT_EQ(file.open(path, FileMode::CreateNew), std::errc::file_exists);
    EXPECT_EQ(readWholeFile(path).size(), 3u);
    ASSERT_FALSE(file.open(folder.file(L"fresh.bin"), FileMode::CreateNew));
    ASSERT_FALSE(file.write("abc", 3));
    ASSERT_EQ(*file.seek(0, platform::SeekOrigin::Begin), 0u);
    char back[3];
    EXPECT_EQ(*file.read(back, 3), 3u);  // opened for reading too
}

TEST_F(NativeFileContract, ReadsFewerBytesOnlyAtTheEnd) {
    std::string bytes(300 * 1024 + 5, 'x');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31);
    writeWholeFile(path, bytes);
    platform::NativeFile file;
    ASSERT_FALSE(file.open(path, FileMode::Read));
    std::string got(bytes.size() + 100, '\0');
    // 100 KiB comes back whole; the next read asks for 100 bytes more than remain and gets 200 KiB
    // + 5; a read at the end gives 0, not an error.
    EXPECT_EQ(*file.read(got.data(), 100 * 1024), 100u * 1024);
    EXPECT_EQ(*file.read(got.data() + 100 * 1024, got.size() - 100 * 1024), bytes.size() - 100 * 1024);
    EXPECT_EQ(*file.read(got.data(), 10), 0u);
    got.resize(bytes.size());
    EXPECT_EQ(got, bytes);
}

TEST_F(NativeFileContract, SeeksAndSizes) {
    writeWholeFile(path, std::string(100, 'a'));
    platform::NativeFile file;
    ASSERT_FALSE(file.open(path, FileMode::ReadWrite));
    // From 100 bytes: End - 10 is 90, Current + 5 is 95, Begin + 7 is 7; a position before the
    // start is invalid_argument.
    EXPECT_EQ(*file.seek(-10, platform::SeekOrigin::End), 90u);
    EXPECT_EQ(*file.seek(5, platform::SeekOrigin::Current), 95u);
    EXPECT_EQ(*file.seek(7, platform::SeekOrigin::Begin), 7u);
    EXPECT_EQ(file.seek(-1, platform::SeekOrigin::Begin).error(), std::errc::invalid_argument);
    EXPECT_EQ(*file.size(), 100u);
}

TEST_F(NativeFileContract, SetSizeCutsAndExtendsWithZerosKeepingThePosition) {
    writeWholeFile(path, std::string("0123456789"));
    platform::NativeFile file;
    ASSERT_FALSE(file.open(path, FileMode::ReadWrite));
    ASSERT_EQ(*file.seek(2, platform::SeekOrigin::Begin), 2u);
    ASSERT_FALSE(file.setSize(4));
    EXPECT_EQ(*file.size(), 4u);
    // Cutting to 4 leaves the position at 2, and extending to 8 adds zero bytes after 0123.
    EXPECT_EQ(*file.seek(0, platform::SeekOrigin::Current), 2u);
    ASSERT_FALSE(file.setSize(8));
    ASSERT_FALSE(file.flush());
    file.close();
    EXPECT_EQ(readWholeFile(path), std::vector<char>({'0', '1', '2', '3', 0, 0, 0, 0}));
}

TEST_F(NativeFileContract, WritesZerosAfterTheData) {
    platform::NativeFile file;
    ASSERT_FALSE(file.open(path, FileMode::Write));
    ASSERT_FALSE(file.write("ab", 2));
    // The zeros start at the current position, after ab, and move it past them, so z lands at
    // offset 70002.
    ASSERT_FALSE(file.writeZeros(70000));
    ASSERT_FALSE(file.write("z", 1));
    file.close();
    const auto bytes = readWholeFile(path);
    ASSERT_EQ(bytes.size(), 70003u);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\0'), 70000);
    EXPECT_EQ(bytes.back(), 'z');
}

TEST_F(NativeFileContract, CopiesARangeWithinOneFile) {
    std::string bytes(1500 * 1024, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
    writeWholeFile(path, bytes);
    platform::NativeFile file;
    ASSERT_FALSE(file.open(path, FileMode::ReadWrite));
    ASSERT_EQ(*file.seek(0, platform::SeekOrigin::End), bytes.size());
    // The 1200 KiB source range, 1000 to 1229800, ends before the file's end at 1536000, where the
    // copy is written, so the two regions do not overlap; the position ends after the appended
    // bytes.
    EXPECT_EQ(*file.copyRangeTo(file, 1000, 1200 * 1024), 1200u * 1024);
    EXPECT_EQ(*file.seek(0, platform::SeekOrigin::Current), bytes.size() + 1200 * 1024);
    file.close();
    const auto out = readWholeFile(path);
    EXPECT_EQ(std::string(out.begin(), out.end()), bytes + bytes.substr(1000, 1200 * 1024));
}

TEST_F(NativeFileContract, DeleteOnCloseRemovesTheFile) {
    writeWholeFile(path, std::string("bye"));
    {
        platform::NativeFile file;
        ASSERT_FALSE(file.open(path, FileMode::ReadDeleteOnClose));
    }
    // The handle was destroyed at the closing brace without a close call, and that must remove the
    // file.
    EXPECT_FALSE(platform::exists(path));
}
