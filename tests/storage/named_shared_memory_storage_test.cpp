/*
 * Tests a text slot kept in a named shared-memory section: whether a holder finds the name already
 * in use, how one holder reads text another wrote, how long texts are cut, and when the name
 * becomes free again. The SecondProcess fixture starts the gs_section_holder helper and reads its
 * reports from a temporary folder, so the name is also checked across processes and after the
 * holder exits or is killed.
 */
#include "storage/named_shared_memory_storage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/child_process.h"
#include "platform/file_system.h"
#include "platform/system_info.h"
#include "platform/text_encoding.h"
#include "support/temp_folder.h"

namespace {

std::wstring uniqueName() {
    std::random_device device;
    return L"Gearsmithy.Test." + std::to_wstring(device()) + std::to_wstring(device());
}

// A text of 127 UTF-16 code units with non-ASCII letters and a pair of surrogates.
std::wstring longestText() {
    std::wstring text = L"PID 4242 \u00fc\u0436 " + platform::utf8ToWideLossy("\xF0\x9D\x84\x9E");
    // Where wchar_t is four bytes the surrogate pair is a single unit, so one is added to count it
    // as two UTF-16 units; the text then fills 127 UTF-16 units on either platform.
    const size_t units = text.size() + (sizeof(wchar_t) == 4 ? 1 : 0);
    text.append(127 - units, L'x');
    return text;
}

TEST(NamedSharedMemoryStorage, ASecondHolderSeesTheFirstAndTheNameEndsWithItsHolders) {
    const std::wstring name = uniqueName();
    {
        NamedSharedMemoryStorage first(name);
        EXPECT_FALSE(first.ExistedBefore());
        EXPECT_EQ(first.ReadText(), L"");
        first.WriteText(longestText());
        EXPECT_EQ(first.ReadText(), longestText());

        NamedSharedMemoryStorage second(name);
        EXPECT_TRUE(second.ExistedBefore());
        EXPECT_EQ(second.ReadText(), longestText());
        second.WriteText(L"short");
        EXPECT_EQ(first.ReadText(), L"short");
    }
    NamedSharedMemoryStorage again(name);
    EXPECT_FALSE(again.ExistedBefore());
    EXPECT_EQ(again.ReadText(), L"");
}

TEST(NamedSharedMemoryStorage, HoldsUtf16TextFromItsFirstByte) {
    const std::wstring name = uniqueName();
    NamedSharedMemoryStorage storage(name);
    storage.WriteText(L"A\u0436" + platform::utf8ToWideLossy("\xF0\x9D\x84\x9E"));
    platform::SharedSection raw;
    // 256 bytes is the section size: 128 UTF-16 units, of which 127 hold text and one the
    // terminator, which is why longer texts come back with 127 units.
    ASSERT_EQ(raw.open(name, 256), platform::SharedSection::Opened::OpenedExisting);
    const auto* bytes = static_cast<const unsigned char*>(raw.view());
    // The expected bytes are the written text as little-endian UTF-16 code units followed by a
    // two-byte zero terminator.
    const std::vector<unsigned char> expected{0x41, 0, 0x36, 0x04, 0x34, 0xD8, 0x1E, 0xDD, 0, 0};
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + expected.size()), expected);

    // Texts too long for the section are cut, keeping the terminator.
    storage.WriteText(std::wstring(300, L'y'));
    EXPECT_EQ(storage.ReadText(), std::wstring(127, L'y'));
}

// Another real process, started from the helper beside the test program.
class SecondProcess : public testing::Test {
protected:
    std::wstring holder() const {
        const std::wstring self = platform::executablePath().value_or(L"");
        // With no path found, npos plus one wraps to zero, so only the bare helper name is
        // returned.
        const size_t slash = self.find_last_of(L"\\/");
        const std::wstring extension = self.size() > 4 && self.substr(self.size() - 4) == L".exe" ? L".exe" : L"";
        return self.substr(0, slash + 1) + L"gs_section_holder" + extension;
    }
    std::string waitForFile(const std::wstring& file) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Polls every 10 ms for up to 60 seconds; the helper renames a finished report into place,
        // so once the file exists its content is complete.
        while (!platform::exists(file) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::vector<char> bytes = readWholeFile(file);
        return std::string(bytes.begin(), bytes.end());
    }

    TempFolder folder;
    const std::wstring name = uniqueName();
    const std::wstring text = longestText();
};

TEST_F(SecondProcess, SeesTheSectionThisProcessHolds) {
    NamedSharedMemoryStorage mine(name);
    ASSERT_FALSE(mine.ExistedBefore());
    mine.WriteText(text);
    platform::ChildProcess child;
    ASSERT_TRUE(child.start(holder(), {name, folder.path(), L"read"}));
    EXPECT_EQ(child.wait(), 0);
    EXPECT_EQ(waitForFile(folder.file(L"seen")), "1\n" + platform::wideToUtf8Lossy(text));
}

// While another process holds the name this one sees it; once that process is
// gone, however it ended, the name is free and nothing of it is left.
TEST_F(SecondProcess, TheNameIsFreeAgainWhenItsHolderEndsOrVanishes) {
    for (const wchar_t* ending : {L"exit", L"vanish"}) {
        platform::ChildProcess child;
        ASSERT_TRUE(child.start(holder(), {name, folder.path(), L"hold", text, ending}));
        EXPECT_EQ(waitForFile(folder.file(L"ready")), "0\n" + platform::wideToUtf8Lossy(text));
        {
            // Scoped so that this process lets go of the name before the child is released;
            // otherwise the name would still be held after the child ends.
            NamedSharedMemoryStorage mine(name);
            EXPECT_TRUE(mine.ExistedBefore()) << ending;
            EXPECT_EQ(mine.ReadText(), text);
        }
        writeWholeFile(folder.file(L"release"), std::string());
        EXPECT_EQ(child.wait(), 0);

        // With the child ended, by return or by _Exit without clean-up, no holder remains, so the
        // name must be free and empty; the report files are then removed so the next round waits
        // for fresh ones.
        NamedSharedMemoryStorage after(name);
        EXPECT_FALSE(after.ExistedBefore()) << ending;
        EXPECT_EQ(after.ReadText(), L"") << ending;
        (void)platform::removeFile(folder.file(L"ready"));
        (void)platform::removeFile(folder.file(L"release"));
    }
}

}  // namespace
