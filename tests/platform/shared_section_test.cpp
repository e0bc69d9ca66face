// A named block of memory lives while some holder has it open: the first
// opener creates it zero-filled, later ones share its bytes, and once the last
// holder is gone the name is free again. (Holders in other processes, and
// holders that crash, are the named-section storage's tests.)
#include "platform/shared_section.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/text_encoding.h"

namespace {

using Opened = platform::SharedSection::Opened;

// Two random draws appended to the stem keep names from meeting those of other tests or runs.
std::wstring uniqueName(const std::wstring& stem = L"Gearsmithy.Test.") {
    std::random_device device;
    return stem + std::to_wstring(device()) + std::to_wstring(device());
}

bool allZero(const void* view, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(view);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != 0) return false;
    return true;
}

TEST(SharedSection, TheFirstHolderCreatesItZeroFilledAndLaterOnesShareIt) {
    // Sizes run from one byte to one just past 65536, and each test reaches the very last byte at
    // size - 1.
    for (const size_t size : {size_t{1}, size_t{256}, size_t{4096}, size_t{65536} + 3}) {
        const std::wstring name = uniqueName();
        {
            platform::SharedSection first, second;
            EXPECT_EQ(first.view(), nullptr);
            const auto created = first.open(name, size);
            ASSERT_EQ(created.opened, Opened::CreatedNew) << size << " " << created.error.message();
            EXPECT_FALSE(created.error);
            ASSERT_NE(first.view(), nullptr);
            EXPECT_TRUE(allZero(first.view(), size)) << size;
            // The nonzero fill after the zero check lets the memcmp below prove that the second
            // holder sees the first holder's bytes.
            std::memset(first.view(), 0x5A, size);

            const auto joined = second.open(name, size);
            ASSERT_EQ(joined.opened, Opened::OpenedExisting) << size << " " << joined.error.message();
            EXPECT_FALSE(joined.error);
            EXPECT_EQ(std::memcmp(first.view(), second.view(), size), 0) << size;
            // A write through the second view appears in the first, so both map the same memory.
            static_cast<unsigned char*>(second.view())[size - 1] = 0xA5;
            EXPECT_EQ(static_cast<unsigned char*>(first.view())[size - 1], 0xA5) << size;
        }
        // Both holders were destroyed at the closing brace, so the name is free and a new,
        // zero-filled block is created.
        platform::SharedSection again;
        ASSERT_EQ(again.open(name, size).opened, Opened::CreatedNew) << size;
        EXPECT_TRUE(allZero(again.view(), size)) << size;
    }
}

TEST(SharedSection, AnyTextWithoutABackslashIsAName) {
    const std::wstring stem = uniqueName();
    const std::wstring names[] = {
        uniqueName(L"Gearsmithy.ProcessID.gta-san-andreas."),
        uniqueName(L"with spaces and dots..."),
        uniqueName(L"with/slash:colon*star?"),
        uniqueName(L"\u0438\u0433\u0440\u0430 \u00AB\u043C\u043E\u0434\u00BB "),
        std::wstring(300, L'n') + stem,
        std::wstring(5000, L'n') + stem,
        stem + std::wstring(5000, L'n'),
    };
    // All sections stay open, so if two different names reached the same block, the later
    // first->open would report OpenedExisting instead of CreatedNew; the two 5000-character names
    // differ only in where the stem sits.
    std::vector<std::unique_ptr<platform::SharedSection>> held;
    for (const auto& name : names) {
        auto first = std::make_unique<platform::SharedSection>();
        platform::SharedSection second;
        const auto created = first->open(name, 256);
        ASSERT_EQ(created.opened, Opened::CreatedNew) << name.size() << created.error.message();
        static_cast<char*>(first->view())[0] = 1;
        EXPECT_EQ(second.open(name, 256).opened, Opened::OpenedExisting) << name.size();
        held.push_back(std::move(first));  // every name stays held: none may meet another
    }
}

// Windows reads names as paths of its object namespace: "Local\" is this
// session's own, where plain names live, and other backslashes name folders of
// objects that are not there.
TEST(SharedSection, ABackslashIsPartOfTheNamespace) {
    const std::wstring name = uniqueName();
    platform::SharedSection plain, local;
    ASSERT_EQ(plain.open(name, 256).opened, Opened::CreatedNew);
    // The "Local\\" form reaches the block that the plain name created.
    EXPECT_EQ(local.open(L"Local\\" + name, 256).opened, Opened::OpenedExisting);

    const struct {
        std::wstring name;
        std::errc error;
    } refused[] = {
        {uniqueName() + L"\\below", std::errc::no_such_file_or_directory},
        {L"Folder\\" + name, std::errc::no_such_file_or_directory},
        {L"Local\\", std::errc::invalid_argument},
    };
    // Each refused name yields CannotCreate with its own error and leaves the view null.
    for (const auto& c : refused) {
        platform::SharedSection section;
        const auto opening = section.open(c.name, 256);
        EXPECT_EQ(opening.opened, Opened::CannotCreate) << platform::wideToUtf8Lossy(c.name);
        EXPECT_EQ(opening.error, c.error) << platform::wideToUtf8Lossy(c.name) << ": " << opening.error.message();
        EXPECT_EQ(section.view(), nullptr);
    }
}

// An empty name shares nothing: both opens create, and a write through the first is not seen by
// the second.
TEST(SharedSection, AnEmptyNameGivesABlockOfItsOwnEachTime) {
    platform::SharedSection first, second;
    ASSERT_EQ(first.open(L"", 256).opened, Opened::CreatedNew);
    ASSERT_EQ(second.open(L"", 256).opened, Opened::CreatedNew);
    static_cast<char*>(first.view())[0] = 7;
    EXPECT_EQ(static_cast<char*>(second.view())[0], 0);
}

// Size zero is refused with invalid_argument whether or not the block has a name.
TEST(SharedSection, AnEmptyBlockCannotBeCreated) {
    for (const std::wstring& name : {uniqueName(), std::wstring()}) {
        platform::SharedSection section;
        const auto opening = section.open(name, 0);
        EXPECT_EQ(opening.opened, Opened::CannotCreate);
        EXPECT_EQ(opening.error, std::errc::invalid_argument) << opening.error.message();
    }
}

// With a 256-byte block held, asking for 1 << 20 bytes under the same name is refused as
// CannotOpenExisting with permission_denied, and no view is given.
TEST(SharedSection, ABlockLargerThanTheHeldOneCannotBeOpened) {
    const std::wstring name = uniqueName();
    platform::SharedSection holder, larger;
    ASSERT_EQ(holder.open(name, 256).opened, Opened::CreatedNew);
    const auto refused = larger.open(name, 1 << 20);
    EXPECT_EQ(refused.opened, Opened::CannotOpenExisting);
    EXPECT_EQ(refused.error, std::errc::permission_denied) << refused.error.message();
    EXPECT_EQ(larger.view(), nullptr);
}

}  // namespace
