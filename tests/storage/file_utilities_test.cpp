/*
 * Tests FileUtilities' size query, its reading of the last bytes of a file with a skip from the
 * end, and copying. It also checks the application error each one raises, with its name, type and
 * info.
 */
#include "storage/file_utilities.h"

#include <gtest/gtest.h>

#include "errors/application_exception.h"
#include "platform/file_system.h"
#include "support/temp_folder.h"
#include "support/exceptions.h"

namespace {


TEST(FileUtilities, ReadsSizeAndLastBytes) {
    TempFolder folder;
    const auto path = folder.file(L"f.bin");
    writeWholeFile(path, std::string("0123456789"));
    EXPECT_EQ(FileUtilities::GetFileSize(path), 10u);
    // The bytes read end skip bytes before the end of the file. In the ten-digit file, n 3 with
    // skip 2 gives digits 5 to 7.
    EXPECT_EQ(FileUtilities::ReadLastNBytes(path, 3, 0), std::vector<char>({'7', '8', '9'}));
    EXPECT_EQ(FileUtilities::ReadLastNBytes(path, 3, 2), std::vector<char>({'5', '6', '7'}));
    // Reading the whole length reaches the first byte.
    EXPECT_EQ(FileUtilities::ReadLastNBytes(path, 10, 0).front(), '0');
}

TEST(FileUtilities, ReportsWhatItCannotDo) {
    TempFolder folder;
    const auto path = folder.file(L"f.bin");
    writeWholeFile(path, std::string("0123456789"));
    const auto missing = folder.file(L"missing");

    auto e = applicationErrorOf([&] { FileUtilities::GetFileSize(missing); });
    EXPECT_EQ(e.name, L"FILE_UTILITIES_GET_FILE_SIZE");
    EXPECT_EQ(e.type, L"FileUtilitiesException");
    EXPECT_EQ(e.info, missing);

    // Eight bytes ending three before the end would start before byte 0 of a ten-byte file (3 + 8
    // = 11), so the call fails with the path as info.
    e = applicationErrorOf([&] { FileUtilities::ReadLastNBytes(path, 8, 3); });
    EXPECT_EQ(e.name, L"FILE_UTILITIES_READ_LAST_N_BYTES");
    EXPECT_EQ(e.info, path);

    e = applicationErrorOf([&] { FileUtilities::CopyFile(missing, path); });
    EXPECT_EQ(e.name, L"FILE_UTILITIES_COPY_FILE");
    // The copy error's info names both the source and the destination.
    EXPECT_EQ(e.info, L"source: " + missing + L" dest: " + path);
}

TEST(FileUtilities, CopyReplacesAReadOnlyDestination) {
    TempFolder folder;
    writeWholeFile(folder.file(L"new"), std::string("new"));
    writeWholeFile(folder.file(L"old"), std::string("old and longer"));
    // The destination is read-only and longer, so the copy must get past the attribute and leave
    // no old bytes beyond "new".
    ASSERT_FALSE(platform::setReadOnly(folder.file(L"old"), true));
    FileUtilities::CopyFile(folder.file(L"new"), folder.file(L"old"));
    EXPECT_EQ(readWholeFile(folder.file(L"old")), std::vector<char>({'n', 'e', 'w'}));
}

}  // namespace
