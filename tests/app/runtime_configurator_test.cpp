/*
 * Checks that RuntimeConfigurator takes its role from the executable's enciphered CFG description,
 * keeps it after the first read and raises XML_PARSING_ERROR on text that is not XML, and that its
 * flags can be set, overwritten and read, with a missing flag raising an error that names it.
 */
#include "app/runtime_configurator.h"

#include <gtest/gtest.h>

#include "errors/application_exception.h"
#include "platform/file_system.h"
#include "storage/package_cipher.h"
#include "storage/repacker_storage.h"
#include "support/temp_folder.h"

namespace {

class RoleTest : public testing::Test {
protected:
    // An executable carrying a package whose enciphered description is `xml`.
    std::shared_ptr<IApplicationUtilitiesInstance> executableWith(const std::string& xml) {
        const auto path = folder.file(L"setup.exe");
        auto storage = std::make_shared<RepackerStorage>(path, FileOpenMode::kWrite,
                RepackerStorage::kUnsignedSignSize);
        auto image = storage->GetStreamForWriting(L"INS_BASE");
        image->Write(std::vector<char>(256, 'X'));
        image->FinishChunk();
        std::vector<char> cfg(xml.begin(), xml.end());
        PackageCipher::PadToBlocks(cfg);
        PackageCipher::Encipher(cfg);
        auto stream = storage->GetStreamForWriting(L"CFG");
        stream->Write(cfg);
        stream->FinishChunk();
        storage->Close();
        return std::make_shared<ApplicationUtilitiesInstance>(path, 0);
    }
    TempFolder folder;
};

// A description with an uninstaller element yields kRoleUninstaller, while one made of mod entries
// yields kRoleInstaller.
TEST_F(RoleTest, InstallerUnlessTheDescriptionSaysUninstaller) {
    EXPECT_EQ(RuntimeConfigurator(executableWith("<data><mod id=\"m1\"/></data>")).getRole(), kRoleInstaller);
    EXPECT_EQ(RuntimeConfigurator(executableWith("<uninstaller path=\"C:\\SA\"/><files/><strings/>")).getRole(),
              kRoleUninstaller);
}

// removeFile reports no error on success; the second answer comes after the file is gone, so the
// role is kept from the first read.
TEST_F(RoleTest, RoleIsReadOnce) {
    RuntimeConfigurator configurator(executableWith("<uninstaller/>"));
    EXPECT_EQ(configurator.getRole(), kRoleUninstaller);
    ASSERT_FALSE(platform::removeFile(folder.file(L"setup.exe")));
    EXPECT_EQ(configurator.getRole(), kRoleUninstaller);
}

TEST_F(RoleTest, UnreadableDescriptionIsAnError) {
    RuntimeConfigurator configurator(executableWith("not xml at all"));
    try {
        configurator.getRole();
        FAIL();
    } catch (const ApplicationException& e) {
        EXPECT_EQ(e.name, L"XML_PARSING_ERROR");
    }
}

// An empty value still counts as set, and a second setFlag replaces the first value; reading an
// unset flag throws with the flag's name as info.
TEST(RuntimeFlags, SetReadAndMissing) {
    RuntimeConfigurator configurator(std::make_shared<ApplicationUtilitiesInstance>(L"unused.exe", 0));
    EXPECT_FALSE(configurator.hasFlag(L"ManualMode"));
    configurator.setFlag(L"ManualMode", L"");
    configurator.setFlag(L"InstallPath", L"C:\\SA");
    configurator.setFlag(L"InstallPath", L"D:\\SA");
    EXPECT_TRUE(configurator.hasFlag(L"ManualMode"));
    EXPECT_EQ(configurator.getFlag(L"InstallPath"), L"D:\\SA");
    try {
        configurator.getFlag(L"ModModel");
        FAIL();
    } catch (const ApplicationException& e) {
        EXPECT_EQ(e.type, L"RuntimeConfiguratorException");
        EXPECT_EQ(e.name, L"RUNTIME_CONFIGURATOR_GET_FLAG_VALUE");
        EXPECT_EQ(e.info, L"ModModel");
    }
}

}  // namespace
