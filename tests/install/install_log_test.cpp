/*
 * Tests the install log, which appends time-stamped records to install_log.txt in the temporary
 * folder. Each record is a 24-character stamp, then "\n :: ", the text and CRLF, so file sizes can
 * be counted exactly. write() targets path(), while append() takes an explicit file and reports
 * whether the record was written. The fixture points the temporary folder at a private one for
 * each test and restores it afterwards, so logText() sees only that test's records.
 */
#include "install/install_log.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

#include "platform/file_system.h"
#include "support/temp_folder.h"

namespace {

// Returns empty text while no record has created the log yet.
std::string logText() {
    if (!platform::exists(InstallLog::path())) return "";
    const auto bytes = readWholeFile(InstallLog::path());
    return std::string(bytes.begin(), bytes.end());
}

// Two random_device draws make a marker that no other text in the log is likely to contain, so
// counting it counts only this test's records.
std::string uniqueMarker() {
    std::random_device device;
    return "marker-" + std::to_string(device()) + std::to_string(device());
}

// The log lives in the temporary folder: each test points that at a folder of
// its own, so it reads back exactly what it wrote.
class InstallLogTest : public testing::Test {
protected:
    // previous_ is read when the fixture is built, before SetUp redirects the temporary folder,
    // and TearDown puts it back.
    void SetUp() override { setTemporaryFolder(folder_.path()); }
    void TearDown() override { setTemporaryFolder(previous_); }

    TempFolder folder_;
    const std::wstring previous_ = platform::temporaryFolder();
};

TEST(InstallLog, TimeStampHasTwentyFourCharacters) {
    // Both cases read the fields as year, month, day, weekday counted from Sunday as 0, hour,
    // minute and second. A one-digit day is padded with a space to keep the stamp at 24
    // characters.
    EXPECT_EQ(InstallLog::timeStamp({2026, 12, 5, 6, 7, 8, 9}), "Sat Dec  5 07:08:09 2026");
    EXPECT_EQ(InstallLog::timeStamp({1999, 1, 31, 0, 23, 59, 0}), "Sun Jan 31 23:59:00 1999");
    EXPECT_EQ(InstallLog::timeStamp(platform::currentLocalTime()).size(), 24u);
}

TEST_F(InstallLogTest, LivesInTheTemporaryFolder) {
    EXPECT_EQ(InstallLog::path(), platform::temporaryFolder() + L"\\install_log.txt");
    EXPECT_EQ(InstallLog::path(), folder_.path() + L"\\install_log.txt");
}

TEST_F(InstallLogTest, AppendsRecordsInOrder) {
    InstallLog::write("earlier");
    const std::string before = logText();
    // One record is the stamp, "\n :: ", the text and CRLF: 24 + 5 + 7 + 2 = 38 bytes for
    // "earlier".
    ASSERT_EQ(before.size(), 24u + 14);
    InstallLog::write("first");
    InstallLog::write(L"second \u0436");
    const std::string after = logText();
    ASSERT_TRUE(after.starts_with(before));  // nothing earlier is lost
    const std::string added = after.substr(before.size());
    const std::string first = "\n :: first\r\n";
    const std::string second = "\n :: second \xd0\xb6\r\n";
    // Wide text is written as UTF-8, so the single wide letter adds two bytes to the second
    // record.
    ASSERT_EQ(added.size(), 24 + first.size() + 24 + second.size()) << added;
    EXPECT_EQ(added.substr(24, first.size()), first);
    EXPECT_EQ(added.substr(24 + first.size() + 24), second);
    const std::string stamp = added.substr(0, 24);
    // Positions 3, 7 and 13 fall after the weekday, after the month, and between the hour and the
    // minute.
    EXPECT_EQ(stamp[3], ' ');
    EXPECT_EQ(stamp[7], ' ');
    EXPECT_EQ(stamp[13], ':');
}

TEST(InstallLog, AppendsToAnExistingFileAndDropsWhatItCannotWrite) {
    TempFolder folder;
    const std::wstring log = folder.file(L"install_log.txt");
    writeWholeFile(log, std::string("earlier\r\n"));
    EXPECT_TRUE(InstallLog::append(log, "one"));
    EXPECT_TRUE(InstallLog::append(log, "two"));
    const auto bytes = readWholeFile(log);
    const std::string text(bytes.begin(), bytes.end());
    // Nine bytes are already there, then come two records of 24 + 5 + 3 + 2 = 34 bytes each: 77
    // bytes in all.
    ASSERT_EQ(text.size(), 9u + 2 * (24 + 5 + 3 + 2));
    EXPECT_TRUE(text.starts_with("earlier\r\n"));
    EXPECT_EQ(text.substr(9 + 24, 10), "\n :: one\r\n");
    EXPECT_EQ(text.substr(text.size() - 10), "\n :: two\r\n");

    // A missing folder or a folder in the file's place: the record is dropped.
    EXPECT_FALSE(InstallLog::append(folder.file(L"missing") + L"\\install_log.txt", "lost"));
    // The folder's own path stands where the file should be.
    EXPECT_FALSE(InstallLog::append(folder.path(), "lost"));
}

TEST_F(InstallLogTest, ConcurrentWritersDoNotInterleave) {
    const std::string marker = uniqueMarker();
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i)
                InstallLog::write(marker + " " + std::to_string(t) + " " + std::string(200, char('a' + t)));
        });
    for (auto& writer : writers) writer.join();
    const std::string text = logText();
    // Each of the 100 records adds its stamp, the separator, the marker, a space, the one-digit
    // thread number, a space, 200 letters and CRLF. Any torn or lost record therefore changes the
    // size.
    EXPECT_EQ(text.size(), 100 * (24 + 5 + marker.size() + 3 + 200 + 2));
    for (int t = 0; t < 4; ++t) {
        const std::string record = "\n :: " + marker + " " + std::to_string(t) + " " + std::string(200, char('a' + t)) + "\r\n";
        size_t count = 0;
        // Searching again from at + 1 counts every whole record, and the letter of each thread
        // keeps its records distinct from the others.
        for (size_t at = text.find(record); at != std::string::npos; at = text.find(record, at + 1)) ++count;
        EXPECT_EQ(count, 25u) << t;
    }
}

}  // namespace
