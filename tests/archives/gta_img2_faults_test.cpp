// An IMG archive whose every file call fails in turn keeps every entry's bytes.
#include <gtest/gtest.h>

#include <map>

#include "archives/gta_img2.h"
#include "archives/img_directory.h"
#include "platform/file_system.h"
#include "support/fault_loop.h"
#include "support/temp_folder.h"

namespace {

// One sector of the archive, used to turn entry offsets and sizes into byte positions.
constexpr uint32_t kSector = GtaIMG2::kSectorSize;

// Name -> bytes of every entry, read with the directory decoder alone.
std::map<std::string, std::string> entriesOf(const std::wstring& path) {
    // Decodes only the directory at the file's start and slices each entry's bytes from the whole
    // file, so the check leans on no GtaIMG2 code; offsets and sizes widen to 64 bits before
    // multiplying.
    const auto bytes = readWholeFile(path);
    const auto span = std::as_bytes(std::span(bytes));
    std::map<std::string, std::string> entries;
    for (const auto& entry : ImgDirectory::Decode(span, bytes.size()))
        entries[entry.Name()] = std::string(bytes.data() + uint64_t{entry.offset} * kSector, uint64_t{entry.size} * kSector);
    return entries;
}

// 63 files behind a directory filled to its last sector: adding a name
// moves files to make room.
std::string fullArchive() {
    // Entry i starts right after the one before and takes 1, 2 or 3 sectors in turn, filled from i
    // * 13 + k so that each entry's content differs.
    std::vector<ImgDirectory::Entry> entries(63);
    std::string data;
    for (size_t i = 0; i < entries.size(); ++i) {
        auto& entry = entries[i];
        const std::string name = "model" + std::to_string(i) + ".dff";
        std::copy(name.begin(), name.end(), entry.name.begin());
        entry.offset = static_cast<uint32_t>(1 + data.size() / kSector);
        entry.size = static_cast<uint32_t>(1 + i % 3);
        for (uint32_t k = 0; k < entry.size * kSector; ++k) data.push_back(static_cast<char>(i * 13 + k));
    }
    // 8 + 32 * 63 = 2024 bytes of directory, padded to one 2048-byte sector, so the first file
    // starts at sector 1 as its offset says.
    const auto directory = ImgDirectory::Encode(entries);
    std::string image(reinterpret_cast<const char*>(directory.data()), directory.size());
    image.resize(kSector, '\0');
    return image + data;
}

class GtaIMG2Faults : public ::testing::Test {
protected:
    TempFolder folder;
    std::wstring path = folder.file(L"gta3.img");
    std::wstring source = folder.file(L"new.dff");
    std::map<std::string, std::string> before;

    void prepare() {
        writeWholeFile(path, fullArchive());
        (void)platform::removeFile(UndoJournal::PathFor(path));
        writeWholeFile(source, std::string(5000, 'N'));
        // The entries before any call fails, the baseline that every round is compared with.
        before = entriesOf(path);
    }

    // Opening again undoes what a failure left unfinished.
    std::map<std::string, std::string> afterReopening() {
        GtaIMG2 archive;
        EXPECT_TRUE(archive.Open(path));
        archive.Close();
        // Reopening must finish or undo the journal, so none is left pending.
        EXPECT_FALSE(UndoJournal::Pending(path));
        return entriesOf(path);
    }
};

TEST_F(GtaIMG2Faults, AddWithRoomMadeIsAllOrNothing) {
    failEveryCall([&] { prepare(); },
                  [&] {
                      GtaIMG2 archive;
                      if (!archive.Open(path)) throw Error("cannot open", archive.OpenError().message());
                      archive.PrepareForNewFiles({"new.dff"});
                      if (!archive.AddFile(L"new.dff", source)) throw Error("cannot add", archive.OpenError().message());
                      archive.WriteDirectory();
                  },
                  [&](const CaughtFailure& caught) {
                      auto expected = before;
                      // A round that failed must leave exactly the old entries; only a round that
                      // ran through adds new.dff.
                      if (caught.thrown) {
                          expectNamesTheReason(caught);
                      } else {
                          // 5000 bytes take 5000 / 2048 + 1 = 3 sectors, so the entry holds the
                          // 5000 bytes then 6144 - 5000 = 1144 zero bytes.
                          expected["new.dff"] = std::string(5000, 'N') + std::string(3 * kSector - 5000, '\0');
                      }
                      EXPECT_TRUE(afterReopening() == expected) << "the entries differ from what they must be";
                  });
}

TEST_F(GtaIMG2Faults, RebuildKeepsEveryEntry) {
    failEveryCall([&] { prepare(); },
                  [&] {
                      GtaIMG2 archive;
                      if (!archive.Open(path)) throw Error("cannot open", archive.OpenError().message());
                      archive.RebuildInPlace();
                  },
                  [&](const CaughtFailure& caught) {
                      if (caught.thrown) expectNamesTheReason(caught);
                      EXPECT_TRUE(afterReopening() == before) << "the entries lost their bytes";
                      const auto names = platform::listDirectory(folder.path());
                      ASSERT_TRUE(names);
                      // Only gta3.img and new.dff may remain; any temporary copy or journal would
                      // be a third file.
                      EXPECT_EQ(names->size(), 2u) << "a helper file was left behind";
                  });
}

}  // namespace
