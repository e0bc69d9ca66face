// A container written over an old one while every file call fails in turn:
// the old container stays whole until the new one is complete.
#include <gtest/gtest.h>

#include "platform/file_replacement.h"
#include "platform/file_system.h"
#include "storage/repacker_storage.h"
#include "support/fault_loop.h"
#include "support/temp_folder.h"

namespace {

// Writes through a FileReplacement: the storage fills the helper path, and commit puts the helper
// in place of path. The replacement's own file is closed before RepackerStorage opens the helper
// by name. The storage is closed inside its block, so the container is complete before commit.
void writeContainer(const std::wstring& path, const std::vector<std::pair<std::wstring, std::string>>& chunks) {
    platform::FileReplacement replacement;
    if (auto error = replacement.begin(path)) throw Error("cannot begin", platform::describeError(error));
    replacement.closeFile();
    {
        auto storage = std::make_shared<RepackerStorage>(replacement.helperPath(), FileOpenMode::kWrite,
                RepackerStorage::kUnsignedSignSize);
        for (const auto& [name, data] : chunks) {
            auto stream = storage->GetStreamForWriting(name);
            stream->Write(std::vector<char>(data.begin(), data.end()));
            stream->FinishChunk();
        }
        storage->Close();
    }
    if (auto error = replacement.commit()) throw Error("cannot commit", platform::describeError(error));
}

// Reads the named chunk in 64 KiB pieces until Read returns 0, through its own read-only storage.
std::string chunk(const std::wstring& path, const std::wstring& name) {
    auto storage = std::make_shared<RepackerStorage>(path, FileOpenMode::kRead, RepackerStorage::kUnsignedSignSize);
    auto stream = storage->GetStreamForReading(name);
    std::string out;
    std::vector<char> buffer(1 << 16);
    while (const size_t n = stream->Read(buffer, buffer.size())) out.append(buffer.data(), n);
    return out;
}

TEST(ContainerFaults, AnOldContainerStaysWholeUntilTheNewOneIsComplete) {
    TempFolder folder;
    const std::wstring path = folder.file(L"package.gsrc");
    const std::string big(3 * 1024 * 1024 + 5, 'b');
    // The first lambda writes the old container and the second writes its replacement under the
    // fault loop. The third checks each outcome, whether the write threw or finished.
    failEveryCall([&] { writeContainer(path, {{L"CFG", "old"}}); },
                  [&] { writeContainer(path, {{L"CFG", "new"}, {L"big", big}}); },
                  [&](const CaughtFailure& caught) {
                      // A thrown failure must name its reason and leave the old CFG readable. A
                      // finished write must hold both new chunks.
                      if (caught.thrown) {
                          expectNamesTheReason(caught);
                          EXPECT_EQ(chunk(path, L"CFG"), "old");
                      } else {
                          EXPECT_EQ(chunk(path, L"CFG"), "new");
                          // EXPECT_TRUE on == keeps gtest from printing both multi-mebibyte
                          // strings when they differ.
                          EXPECT_TRUE(chunk(path, L"big") == big);
                      }
                      // In either outcome the folder must hold only package.gsrc.
                      EXPECT_EQ(platform::listDirectory(folder.path())->size(), 1u) << "a helper file was left";
                  });
}

}  // namespace
