#include "platform/native_file.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "support/temp_folder.h"

namespace {

using platform::FileMode;

struct ShareCase {
    FileMode first;
    FileMode second;
    bool secondOpens;
};

// Windows share rules: a second open succeeds only when each open shares every
// access the other one has.
TEST(NativeFile, FollowsTheShareRulesOfTheFourModes) {
    constexpr FileMode R = FileMode::Read, W = FileMode::Write, RW = FileMode::ReadWrite,
                       D = FileMode::ReadDeleteOnClose;
    const ShareCase cases[] = {
        {R, R, true},   {R, W, false},  {R, RW, false},  {R, D, false},  {W, R, false},  {W, W, true},
        {W, RW, false}, {W, D, false},  {RW, R, false},  {RW, W, false}, {RW, RW, true}, {RW, D, false},
        {D, R, false},  {D, W, false},  {D, RW, false},  {D, D, true},
    };
    for (const auto& c : cases) {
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
    EXPECT_EQ(platform::removeFile(path), std::errc::device_or_resource_busy);
    reader.close();
    EXPECT_FALSE(platform::removeFile(path));
    EXPECT_FALSE(platform::exists(path));
}

TEST(NativeFile, BackslashesSeparateFoldersOnEveryPlatform) {
    TempFolder folder;
    ASSERT_FALSE(platform::createDirectory(folder.file(L"models")));
    platform::NativeFile file;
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
    std::string bytes(3 * 1024 * 1024 + 77, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 4096);
    writeWholeFile(folder.file(L"source.bin"), bytes);
    platform::NativeFile source, destination;
    ASSERT_FALSE(source.open(folder.file(L"source.bin"), FileMode::ReadWrite));
    ASSERT_FALSE(destination.open(folder.file(L"out.bin"), FileMode::Write));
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
