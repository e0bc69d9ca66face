/*
 * Tests UndoJournal, which saves the original bytes of a file's regions before they are
 * overwritten so that an interrupted change can be put back. A change calls Begin with the
 * original size and SaveRegion before each overwrite, then either Release, which leaves the
 * journal on disk, or Discard. Restore, Pending, Owner and DiscardFor act on a target's journal by
 * path. Tests cover overlapping and out-of-range saves, journals cut short by a crash, owner text,
 * and refusing a taken journal path.
 */
#include "storage/undo_journal.h"

#include <gtest/gtest.h>

#include "errors/error.h"
#include "platform/file_system.h"
#include "platform/native_file.h"
#include "support/temp_folder.h"

namespace {

class UndoJournalTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::wstring target = folder.file(L"archive.img");
    std::string original;

    void SetUp() override {
        original.resize(10000);
        // 10000 bytes cycling through the lowercase alphabet, so any misplaced or missing restore
        // changes the contents.
        for (size_t i = 0; i < original.size(); ++i) original[i] = static_cast<char>('a' + i % 26);
        writeWholeFile(target, original);
    }

    std::string contents() const {
        const auto bytes = readWholeFile(target);
        return std::string(bytes.begin(), bytes.end());
    }

    static void overwrite(BasicFile& file, uint32_t at, const std::string& bytes) {
        file.Seek(at, SeekFrom::kBegin);
        file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }

    // A change of the kind an archive makes: regions saved and overwritten,
    // bytes appended.
    void changeWithJournal(UndoJournal& journal, BasicFile& file) {
        journal.Begin(target, file.Size());
        journal.SaveRegion(file, 0, 100);
        overwrite(file, 0, std::string(100, '#'));
        // Overlaps bytes 50 to 99, so only bytes 100 to 249 are new to the journal.
        journal.SaveRegion(file, 50, 200);  // half of it saved already
        overwrite(file, 50, std::string(200, '%'));
        file.Seek(0, SeekFrom::kEnd);
        // These 8 bytes lie beyond the size given to Begin.
        file.Write("appended", 8);
    }
};

TEST_F(UndoJournalTest, RestorePutsTheFileBackAsItWas) {
    {
        LegacyFile file;
        ASSERT_TRUE(file.Open(target, FileOpenMode::kReadWrite));
        UndoJournal journal;
        changeWithJournal(journal, file);
        journal.Release();
    }
    ASSERT_TRUE(UndoJournal::Pending(target));
    UndoJournal::Restore(target);
    EXPECT_EQ(contents(), original);
    EXPECT_FALSE(UndoJournal::Pending(target));
    UndoJournal::Restore(target);  // nothing left to do
    EXPECT_EQ(contents(), original);
}

TEST_F(UndoJournalTest, DiscardKeepsTheChange) {
    LegacyFile file;
    ASSERT_TRUE(file.Open(target, FileOpenMode::kReadWrite));
    UndoJournal journal;
    changeWithJournal(journal, file);
    // Flushed first so that the change is written before the journal goes away.
    file.Flush();
    journal.Discard();
    file.Close();
    EXPECT_FALSE(UndoJournal::Pending(target));
    EXPECT_EQ(contents().substr(0, 50), std::string(50, '#'));
    EXPECT_EQ(contents().size(), original.size() + 8);
}

TEST_F(UndoJournalTest, SavesOnlyBytesWithinTheOriginalSizeAndOnlyOnce) {
    LegacyFile file;
    ASSERT_TRUE(file.Open(target, FileOpenMode::kReadWrite));
    UndoJournal journal;
    changeWithJournal(journal, file);
    const uint64_t size = journal.Size();
    journal.SaveRegion(file, 0, 250);                      // all saved before
    journal.SaveRegion(file, original.size(), 5000);       // appended bytes: cut off instead
    // Neither call may grow the journal: bytes 0 to 249 are saved already, and the region from the
    // original size onward lies past what Begin recorded; the total is 24 + 16 + 100 + 16 + 150 =
    // 306.
    EXPECT_EQ(journal.Size(), size);
    // Head, and two records holding 100 and 150 bytes.
    EXPECT_EQ(size, 24u + 16 + 100 + 16 + 150);
    journal.Release();
}

TEST_F(UndoJournalTest, ARecordTornByACrashIsIgnored) {
    {
        LegacyFile file;
        ASSERT_TRUE(file.Open(target, FileOpenMode::kReadWrite));
        UndoJournal journal;
        journal.Begin(target, file.Size());
        journal.SaveRegion(file, 0, 100);
        overwrite(file, 0, std::string(100, '#'));
        journal.SaveRegion(file, 1000, 300);
        journal.Release();
    }
    // The crash came while the second record was written: its region never changed.
    platform::NativeFile undo;
    ASSERT_FALSE(undo.open(UndoJournal::PathFor(target), platform::FileMode::ReadWrite));
    // The second record is cut to 120 of its 300 bytes; Restore must skip it and still undo the
    // first region, while bytes 1000 to 1299 were never changed.
    ASSERT_FALSE(undo.setSize(24 + 16 + 100 + 16 + 120));
    undo.close();
    UndoJournal::Restore(target);
    EXPECT_EQ(contents(), original);
}

TEST_F(UndoJournalTest, AHeadTornByACrashMeansNothingChanged) {
    // This journal is shorter than the 24-byte head, so Restore treats it as no change, leaves the
    // target alone and removes it.
    writeWholeFile(UndoJournal::PathFor(target), std::string("GSUNDO01\x10\x27"));
    UndoJournal::Restore(target);
    EXPECT_EQ(contents(), original);
    EXPECT_FALSE(UndoJournal::Pending(target));
}

TEST_F(UndoJournalTest, NamesTheOwnerOfAnUnfinishedChange) {
    EXPECT_EQ(UndoJournal::Owner(target), std::nullopt);
    {
        UndoJournal journal;
        journal.Begin(target, original.size(), "installation 1234");
        journal.Release();
    }
    EXPECT_EQ(UndoJournal::Owner(target), "installation 1234");
    UndoJournal::DiscardFor(target);
    EXPECT_FALSE(UndoJournal::Pending(target));
    UndoJournal unowned;
    unowned.Begin(target, original.size());
    unowned.Release();
    // A journal begun without an owner reports an empty owner, unlike no journal at all, which
    // gives nullopt.
    EXPECT_EQ(UndoJournal::Owner(target), "");
}

TEST_F(UndoJournalTest, RefusesToStartOverAnUnfinishedChange) {
    // Any file at the journal path, even a single byte, blocks Begin.
    writeWholeFile(UndoJournal::PathFor(target), std::string("x"));
    UndoJournal journal;
    EXPECT_THROW(journal.Begin(target, original.size()), FileException);
}

TEST_F(UndoJournalTest, RefusesAnUndoFileThatIsNotAPlainFile) {
    ASSERT_FALSE(platform::createDirectory(UndoJournal::PathFor(target)));
    // A directory at the journal path counts as pending, but Restore refuses it with FileException
    // and the target stays as it was.
    EXPECT_TRUE(UndoJournal::Pending(target));
    EXPECT_THROW(UndoJournal::Restore(target), FileException);
    EXPECT_EQ(contents(), original);
}

}  // namespace
