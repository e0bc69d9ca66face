// The installer as built: its tail must open as a container whose only chunk
// "INS_BASE" is the program image before it.
#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/system_info.h"
#include "storage/repacker_storage.h"
#include "storage/whole_chunk_reader.h"

namespace {

std::wstring builtInstaller() {
    const std::wstring self = *platform::executablePath();
    const std::string relative = GS_INSTALLER_FROM_TESTS;
    return self.substr(0, self.find_last_of(L"\\/") + 1) + std::wstring(relative.begin(), relative.end());
}

TEST(InstallerBase, TheBuiltInstallerEndsInAContainerOfItsOwnImage) {
    const std::wstring path = builtInstaller();
    const auto fileSize = platform::fileSize(path);
    ASSERT_TRUE(fileSize) << std::string(path.begin(), path.end());

    auto storage = std::make_shared<RepackerStorage>(path, FileOpenMode::kRead, RepackerStorage::kUnsignedSignSize);
    ASSERT_EQ(storage->GetChunkNames(), std::vector<std::wstring>{L"INS_BASE"});
    const RepackerStorage::Record base = storage->Records()[0];
    EXPECT_EQ(base.dataOffset, 0u);
    // Image, name, marker, one record, count, reserved word, tail.
    EXPECT_EQ(base.dataSize + 8 + 10 + 16 + 4 + 4 + 21, *fileSize);

    const std::vector<char> image = ReadWholeChunk(*storage, L"INS_BASE");
    ASSERT_EQ(image.size(), base.dataSize);
    const std::string magic(image.begin(), image.begin() + 4);
    EXPECT_TRUE(magic.substr(0, 2) == "MZ" || magic == "\x7F" "ELF") << "not a program image";
}

}  // namespace
