/*
 * Checks how ApplicationUtilitiesInstance finds the package: the executable itself when its
 * container carries a CFG chunk, otherwise a file beside it, with a same-named .gsbak ahead of a
 * same-named .gsrc ahead of any other .gsrc. It also checks the reported sign size, the paths made
 * from the executable's name, and the ApplicationException raised when nothing qualifies or the
 * executable opens as no container.
 */
#include "app/application_utilities.h"

#include <gtest/gtest.h>

#include "errors/application_exception.h"
#include "platform/file_system.h"
#include "storage/repacker_storage.h"
#include "support/temp_folder.h"

namespace {

class PackageLocation : public testing::Test {
protected:
    // An executable image followed by its container: "INS_BASE" from offset 0,
    // then "CFG" when the mod travels inside it.
    std::wstring executable(const std::wstring& name, bool withMod, size_t signatureBytes = 0) {
        const auto path = folder.file(name);
        {
            auto storage = std::make_shared<RepackerStorage>(path, FileOpenMode::kWrite,
                    RepackerStorage::kUnsignedSignSize);
            auto image = storage->GetStreamForWriting(L"INS_BASE");
            image->Write(std::vector<char>(512, 'X'));
            image->FinishChunk();
            if (withMod) {
                auto cfg = storage->GetStreamForWriting(L"CFG");
                cfg->Write(std::vector<char>(32, 'c'));
                cfg->FinishChunk();
            }
            storage->Close();
        }
        // Seven zero bytes then signatureBytes of 'S' go after the container, as a signature
        // appended to a built file would.
        if (signatureBytes) {
            auto bytes = readWholeFile(path);
            bytes.insert(bytes.end(), 7, '\0');
            bytes.insert(bytes.end(), signatureBytes, 'S');
            writeWholeFile(path, bytes);
        }
        return path;
    }
    void touch(const std::wstring& name) { writeWholeFile(folder.file(name), std::string("package")); }
    TempFolder folder;
};

// The .gsrc and .gsbak beside it are passed over because the executable carries CFG; with nothing
// appended the sign size is 21.
TEST_F(PackageLocation, ExecutableWithItsOwnModIsThePackage) {
    const auto exe = executable(L"setup.exe", true);
    touch(L"setup.gsrc");
    touch(L"setup.gsbak");
    ApplicationUtilitiesInstance utilities(exe, 0);
    EXPECT_EQ(utilities.getPackagePath(), exe);
    EXPECT_EQ(utilities.getPackageSignSize(), 21u);
}

// The expected size is the 2000 signature bytes plus the 7 zero bytes plus 21: 2000 + 7 + 21 =
// 2028.
TEST_F(PackageLocation, SignedExecutableKeepsItsSignSize) {
    const auto exe = executable(L"setup.exe", true, 2000);
    ApplicationUtilitiesInstance utilities(exe, 2000);
    EXPECT_EQ(utilities.getPackageSignSize(), 2028u);
    EXPECT_EQ(utilities.getPackagePath(), exe);
}

// Each file added outranks the ones before, though all stay on disk: other.gsrc alone wins, then
// setup.gsrc, then setup.gsbak.
TEST_F(PackageLocation, FilesBesideTheExecutableInTheirOrder) {
    const auto exe = executable(L"setup.exe", false);
    touch(L"other.gsrc");
    {
        ApplicationUtilitiesInstance utilities(exe, 0);
        EXPECT_EQ(utilities.getPackagePath(), folder.file(L"other.gsrc"));
        EXPECT_EQ(utilities.getPackageSignSize(), 21u);
    }
    touch(L"setup.gsrc");
    EXPECT_EQ(ApplicationUtilitiesInstance(exe, 0).getPackagePath(), folder.file(L"setup.gsrc"));
    touch(L"setup.gsbak");
    EXPECT_EQ(ApplicationUtilitiesInstance(exe, 0).getPackagePath(), folder.file(L"setup.gsbak"));
}

// folder.gsrc.d does not end in .gsrc, so nothing matches; the error carries the folder, a
// separator and the pattern *.gsrc.
TEST_F(PackageLocation, NoPackageAnywhere) {
    const auto exe = executable(L"setup.exe", false);
    ASSERT_FALSE(platform::createDirectory(folder.file(L"folder.gsrc.d")));
    try {
        ApplicationUtilitiesInstance(exe, 0).getPackagePath();
        FAIL() << "no package, yet a path";
    } catch (const ApplicationException& e) {
        EXPECT_EQ(e.type, L"ApplicationUtilitiesInstanceException");
        EXPECT_EQ(e.name, L"GSRC_NOT_FOUND");
        EXPECT_EQ(e.info, folder.path() + platform::preferredSeparator() + L"*.gsrc");
    }
}

// A directory named like a package matches the pattern, yet it is refused rather than taken.
TEST_F(PackageLocation, AFolderFoundFirstIsNoPackage) {
    const auto exe = executable(L"setup.exe", false);
    ASSERT_FALSE(platform::createDirectory(folder.file(L"mods.gsrc")));
    EXPECT_THROW(ApplicationUtilitiesInstance(exe, 0).findPackageFile(), ApplicationException);
}

// The last three characters are dropped whatever they are, then gsrc or gsbak is appended:
// "installer" loses "ler" and becomes "instalgsrc".
TEST_F(PackageLocation, PackageFileNamesCutThreeCharacters) {
    struct Case {
        const wchar_t* exe;
        const wchar_t* gsrc;
        const wchar_t* gsbak;
    };
    const Case cases[] = {{L"C:\\a.exe", L"C:\\a.gsrc", L"C:\\a.gsbak"},
                          {L"C:\\setup.com", L"C:\\setup.gsrc", L"C:\\setup.gsbak"},
                          {L"C:\\installer", L"C:\\instalgsrc", L"C:\\instalgsbak"}};
    for (const auto& c : cases) {
        ApplicationUtilitiesInstance utilities(c.exe, 0);
        EXPECT_EQ(utilities.getPackageFilePath(), c.gsrc);
        EXPECT_EQ(utilities.getBackupPath(), c.gsbak);
    }
}

// A plain file with no container fails with the container's own error even with plain.gsrc beside
// it, so the executable is opened before any search.
TEST_F(PackageLocation, ExecutableWithoutContainerFailsAsTheContainerDoes) {
    const auto exe = folder.file(L"plain.exe");
    writeWholeFile(exe, std::string(4096, 'M'));
    touch(L"plain.gsrc");
    try {
        ApplicationUtilitiesInstance(exe, 0).getPackagePath();
        FAIL();
    } catch (const ApplicationException& e) {
        EXPECT_EQ(e.name, L"REPACKER_STORAGE_OPEN_CREATE");
    }
}

}  // namespace
