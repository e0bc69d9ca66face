/*
 * Checks that resources carried inside the test program are found by name regardless of letter
 * case and come back byte for byte. It also checks that a name not carried fails in both HasFile
 * and LoadFile, and that the ApplicationException from LoadFile holds that name in its info.
 */
#include "storage/win_res_storage.h"

#include <gtest/gtest.h>

#include "errors/application_exception.h"
#include "storage/common_storage.h"
#include "support/temp_folder.h"

namespace {

// Expected content of the all-bytes resource: values 0 through 255 in order, repeated three times
// (768 bytes), so a byte lost, cut or translated while loading shows up.
std::vector<char> allBytesThrice() {
    std::vector<char> bytes;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    return bytes;
}

// The test program carries tests/storage/resources: real RCDATA resources on
// Windows, the embedded list elsewhere.
TEST(WinResStorage, FindsTheProgramsResourcesWithoutRegardToCase) {
    WinResStorage resources;
    for (const wchar_t* name : {L"GS_TEST_ALL_BYTES.BIN", L"gs_test_all_bytes.bin", L"Gs_Test_All_Bytes.Bin"}) {
        EXPECT_TRUE(resources.HasFile(name));
        EXPECT_EQ(resources.LoadFile(name), allBytesThrice());
    }
    const std::vector<char> greeting = resources.LoadFile(L"GS_TEST_GREETING.TXT");
    EXPECT_EQ(std::string(greeting.begin(), greeting.end()), "Data carried inside the test program.\n");
}

TEST(WinResStorage, AMissingResourceFailsWithItsName) {
    WinResStorage resources;
    // Each name misses a carried one in a different way: another file, no extension, a trailing
    // dot and the empty string.
    for (const wchar_t* name : {L"SCITER32.DLL", L"GS_TEST_ALL_BYTES", L"GS_TEST_ALL_BYTES.BIN.", L""}) {
        EXPECT_FALSE(resources.HasFile(name));
        try {
            resources.LoadFile(name);
            ADD_FAILURE() << "loaded a missing resource";
        } catch (const ApplicationException& e) {
            EXPECT_EQ(e.type, L"WinResStorageException");
            EXPECT_EQ(e.name, L"WIN_RES_STORAGE_LOAD_FILE");
            EXPECT_EQ(e.text, L"Cannot load a file from windows resources");
            EXPECT_EQ(e.info, name);
        }
    }
}

}  // namespace
