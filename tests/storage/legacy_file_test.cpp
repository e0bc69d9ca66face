/*
 * Tests LegacyFile, a file handle opened in one of several FileOpenMode values. It covers seeking
 * from begin, current or end, short reads at the end, truncation on write, writing a read-only
 * file, removal on close, and how failures are reported. A missing file makes Open or CanOpen
 * return false. A mode or origin out of range, a seek before the start, and any transfer on a
 * closed file throw FileException. Each test writes its own hundred-byte file in a temporary
 * folder.
 */
#include "storage/legacy_file.h"

#include <gtest/gtest.h>

#include "errors/error.h"
#include "platform/file_system.h"
#include "support/temp_folder.h"

namespace {

class LegacyFileTest : public testing::Test {
protected:
    std::wstring hundredBytes() {
        const auto path = folder.file(L"hundred.bin");
        writeWholeFile(path, std::string(100, 'x'));
        return path;
    }
    TempFolder folder;
};

TEST_F(LegacyFileTest, SeeksFromEachOrigin) {
    LegacyFile file;
    ASSERT_TRUE(file.Open(hundredBytes(), FileOpenMode::kRead));
    // Offsets from kEnd count backwards and each call returns the new position: 10 from the end of
    // 100 bytes is 90, and kCurrent then adds 5 for 95.
    EXPECT_EQ(file.Seek(10, SeekFrom::kEnd), 90u);
    EXPECT_EQ(file.Seek(5, SeekFrom::kCurrent), 95u);
    EXPECT_EQ(file.Tell(), 95u);
    EXPECT_EQ(file.Seek(3, SeekFrom::kBegin), 3u);
    EXPECT_EQ(file.Seek(0, SeekFrom::kEnd), 100u);
    // Two hundred back from the end of 100 bytes would land before byte 0, and kCurrent + 1 is
    // outside the origins; both throw.
    EXPECT_THROW(file.Seek(200, SeekFrom::kEnd), FileException);
    EXPECT_THROW(file.Seek(0, SeekFrom::kCurrent + 1), FileException);
}

TEST_F(LegacyFileTest, ReadsShortAtTheEnd) {
    LegacyFile file;
    ASSERT_TRUE(file.Open(hundredBytes(), FileOpenMode::kRead));
    file.Seek(95, SeekFrom::kBegin);
    char buffer[16];
    // From position 95 only 5 bytes remain, and a read at the end returns 0 instead of throwing.
    EXPECT_EQ(file.Read(buffer, 16), 5u);
    EXPECT_EQ(file.Read(buffer, 16), 0u);
}

TEST_F(LegacyFileTest, ModeOneEmptiesAnExistingFile) {
    const auto path = hundredBytes();
    LegacyFile file;
    ASSERT_TRUE(file.Open(path, FileOpenMode::kWrite));
    file.Close();
    // kWrite empties an existing file even when nothing is written.
    EXPECT_EQ(*platform::fileSize(path), 0u);
}

TEST_F(LegacyFileTest, ModeTwoOpensAReadOnlyFileAndLeavesItWritable) {
    const auto path = hundredBytes();
    ASSERT_FALSE(platform::setReadOnly(path, true));
    LegacyFile file;
    ASSERT_TRUE(file.Open(path, FileOpenMode::kReadWrite));
    // kReadWrite gets past the read-only attribute, so the write succeeds, and the attribute is
    // still cleared after Close.
    EXPECT_EQ(file.Write("abc", 3), 3u);
    file.Close();
    EXPECT_FALSE(platform::isReadOnly(path));
    EXPECT_EQ(readWholeFile(path)[0], 'a');
}

TEST_F(LegacyFileTest, ModeThreeRemovesTheFileWhenClosed) {
    const auto path = hundredBytes();
    LegacyFile file;
    ASSERT_TRUE(file.Open(path, FileOpenMode::kReadDeleteOnClose));
    EXPECT_TRUE(platform::exists(path));
    file.Close();
    // The file is still there while open and gone only after Close.
    EXPECT_FALSE(platform::exists(path));
}

TEST_F(LegacyFileTest, MissingFileIsAnAnswerNotAFailure) {
    LegacyFile file;
    EXPECT_FALSE(file.Open(folder.file(L"missing"), FileOpenMode::kRead));
    EXPECT_FALSE(file.Open(folder.file(L"missing"), FileOpenMode::kReadWrite));
    EXPECT_FALSE(file.CanOpen(folder.file(L"missing")));
    EXPECT_TRUE(file.CanOpen(hundredBytes()));
    // Modes just outside the range on either side throw rather than return false.
    EXPECT_THROW(file.Open(folder.file(L"x"), FileOpenMode::kReadDeleteOnClose + 1), FileException);
    EXPECT_THROW(file.Open(folder.file(L"x"), FileOpenMode::kRead - 1), FileException);
}

TEST_F(LegacyFileTest, ClosedFileRefusesEveryTransfer) {
    LegacyFile file;
    char byte;
    try {
        file.Read(&byte, 1);
        FAIL() << "read from a closed file";
    } catch (const FileException& e) {
        EXPECT_STREQ(e.what(), "Trying to read from file before opening it");
    }
    EXPECT_THROW(file.Write(&byte, 1), FileException);
    EXPECT_THROW(file.Seek(0, SeekFrom::kBegin), FileException);
}

TEST_F(LegacyFileTest, NarrowPathIsWidenedBytewise) {
    // Only ASCII narrow paths are portable; the temporary folder may hold
    // other characters, so the file is made relative to nothing else.
    const auto path = hundredBytes();
    std::string narrow;
    for (wchar_t c : path) {
        // A character above 0x7F would not survive the bytewise narrowing, so the test skips
        // instead of failing.
        if (c > 0x7F) GTEST_SKIP() << "temporary folder has non-ASCII characters";
        narrow.push_back(static_cast<char>(c));
    }
    LegacyFile file;
    EXPECT_TRUE(file.Open(narrow, FileOpenMode::kRead));
    // Path reports the widened form, equal to the original wide path.
    EXPECT_EQ(file.Path(), path);
}

}  // namespace
