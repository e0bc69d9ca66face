/*
 * Tests Strings, the line store behind the editors. load splits a file into lines and remembers
 * the separator; search selects the first line that matches a token rule; modify edits around that
 * selection; save writes the lines back through file(). Saving needs the file reopened for writing
 * first, which the fixture's saved() does after each load. The last test maps the edit-type names
 * used in descriptions to their enum values.
 */
#include "gamedata/strings.h"

#include <gtest/gtest.h>

#include <functional>

#include "errors/error.h"
#include "support/temp_folder.h"
#include "support/exceptions.h"

namespace {


class StringsTest : public testing::Test {
protected:
    // Loads `bytes` from a file.
    Strings& loaded(const std::string& bytes) {
        writeWholeFile(path, bytes);
        EXPECT_TRUE(strings.load(path));
        return strings;
    }
    // save writes through file(), which must be opened in kWrite mode first; SavingNeedsAnOpenFile
    // shows save returning false after a plain load.
    std::string saved() {
        EXPECT_TRUE(strings.file().Open(path, FileOpenMode::kWrite));
        EXPECT_TRUE(strings.save());
        const auto bytes = readWholeFile(path);
        return std::string(bytes.begin(), bytes.end());
    }
    std::vector<std::string> lines() const { return {strings.lines().begin(), strings.lines().end()}; }

    TempFolder folder;
    std::wstring path = folder.file(L"test.cfg");
    Strings strings;
};

// Breaks may be CR LF, LF or a lone CR. A final break is kept only if the file had one, and an
// embedded NUL stays inside its line. For "a\r\r\nb" the lines are "a", "", "b", and the saved
// separator is CR LF, the last break seen.
TEST_F(StringsTest, LoadsAndSavesLineBreaks) {
    const struct {
        std::string bytes;
        std::vector<std::string> lines;
        std::string savedBytes;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}, "a\r\nb\r\n"},
        {"a\nb", {"a", "b"}, "a\nb"},  // no line break is added at the end
        {"a\r\n\r\nb", {"a", "", "b"}, "a\r\n\r\nb"},
        {"\r\n", {""}, "\r\n"},
        {"a\rb\r", {"a", "b"}, "a\rb\r"},
        {"a\n\nb\n\n", {"a", "", "b", ""}, "a\n\nb\n\n"},
        {"a\r\r\nb", {"a", "", "b"}, "a\r\n\r\nb"},  // the last break decides the separator
        {"no break", {"no break"}, "no break"},
        {"", {}, ""},
        {std::string("a\0b\n", 4), {std::string("a\0b", 3)}, std::string("a\0b\n", 4)},
    };
    for (const auto& c : cases) {
        loaded(c.bytes);
        EXPECT_EQ(lines(), c.lines) << c.bytes;
        EXPECT_EQ(saved(), c.savedBytes) << c.bytes;
    }
}

// Added lines reuse the loaded file's separator and final-break state: "a\r\nb" plus "c" saves as
// "a\r\nb\r\nc", while "a\nb\n" saves as "a\nb\nc\n".
TEST_F(StringsTest, LinesAddedToAFileWithoutFinalBreak) {
    loaded("a\r\nb");
    strings.modify(LINE_ADD_BOTTOM, "c");
    EXPECT_EQ(saved(), "a\r\nb\r\nc");
    loaded("a\nb\n");
    strings.modify(LINE_ADD_BOTTOM, "c");
    EXPECT_EQ(saved(), "a\nb\nc\n");
    // Without any line break the separator is CR LF, whatever was loaded before.
    loaded("a");
    strings.modify(LINE_ADD_TOP, "top");
    EXPECT_EQ(saved(), "top\r\na");
}

// 0x100000 - 1 bytes of 'x' put the CR at the last byte of the first 1 MiB read. The CR LF pair
// must still count as one break: two lines result, and the saved bytes equal the input.
TEST_F(StringsTest, CrLfSplitAcrossReadBlocks) {
    // The CR ends the first 1 MiB block, its LF starts the next.
    std::string bytes(0x100000 - 1, 'x');
    bytes += "\r\nend\r\n";
    loaded(bytes);
    ASSERT_EQ(strings.lines().size(), 2u);
    EXPECT_EQ(strings.lines().back(), "end");
    EXPECT_EQ(strings.lineSeparator(), "\r\n");
    EXPECT_EQ(saved(), bytes);
}

// A line of 3 MiB plus 17 bytes spans several reads yet stays one line. Searching for 1000 'q'
// fails because containment compares whole tokens, and the line is one token of a different
// length.
TEST_F(StringsTest, LongLineWithoutBreakRoundTrips) {
    std::string bytes(3 * 0x100000 + 17, 'q');
    loaded(bytes);
    ASSERT_EQ(strings.lines().size(), 1u);
    EXPECT_FALSE(strings.search(SEARCH_LINE_CONTAINING, std::string(1000, 'q')));  // one whole token differs
    EXPECT_EQ(saved(), bytes);
}

// A failed load drops the previous contents and the open state. Search and modify then throw
// instead of acting on stale lines.
TEST_F(StringsTest, MissingFileLoadsNothing) {
    loaded("a\n");
    EXPECT_FALSE(strings.load(folder.file(L"missing.cfg")));
    EXPECT_FALSE(strings.isOpened());
    EXPECT_TRUE(strings.lines().empty());
    EXPECT_EQ(errorOf([&] { strings.search(SEARCH_LINE_MATCHING, "a"); }),
              "Trying to search before opening a strings file");
    EXPECT_EQ(errorOf([&] { strings.modify(LINE_ADD_TOP, "a"); }), "Trying to modify strings in non-opened file");
}

TEST_F(StringsTest, SavingNeedsAnOpenFile) {
    loaded("a\n");
    EXPECT_FALSE(strings.save());
}

// Lines and needles are split into tokens at commas and blanks, and tokens compare whole and
// case-sensitively. Starting-with wants the needle's tokens at the line's start, and containing
// wants them as a consecutive run anywhere. Matching compares from the start and accepts when
// either side runs out right after a matching token; a trailing separator breaks that, as the
// "mods " cases show. The "a a a b" case checks that the scan restarts after a partial run.
TEST_F(StringsTest, SearchRules) {
    const std::string colt = "346, colt45, colt45, colt45, 1, 30, 0";
    const struct {
        SearchType type;
        std::string line;
        std::string needle;
        bool found;
    } cases[] = {
        {SEARCH_LINE_STARTING_WITH, colt, "346, colt45", true},
        {SEARCH_LINE_STARTING_WITH, colt, "346 colt45,colt45", true},  // commas and blanks both separate
        {SEARCH_LINE_STARTING_WITH, colt, "colt45", false},
        {SEARCH_LINE_STARTING_WITH, colt, "34", false},
        {SEARCH_LINE_STARTING_WITH, colt, "346, Colt45", false},
        {SEARCH_LINE_STARTING_WITH, colt, "", true},
        {SEARCH_LINE_CONTAINING, colt, "colt45", true},
        {SEARCH_LINE_CONTAINING, colt, "colt45 1 30", true},
        {SEARCH_LINE_CONTAINING, colt, "colt45 30", false},
        {SEARCH_LINE_CONTAINING, colt, "olt45", false},
        {SEARCH_LINE_CONTAINING, "a a a b", "a a b", true},  // a partial run must not hide the real one
        {SEARCH_LINE_CONTAINING, "a b a b a c", "a b a c", true},
        {SEARCH_LINE_MATCHING, "mods", "mods", true},
        {SEARCH_LINE_MATCHING, "mods x", "mods", true},
        {SEARCH_LINE_MATCHING, "mods x", "mods ", false},
        {SEARCH_LINE_MATCHING, "mods", "mods x", true},  // the line ends right after a matching token
        {SEARCH_LINE_MATCHING, "mods ", "mods x", false},
        {SEARCH_LINE_MATCHING, "car4", "car", false},
        {SEARCH_LINE_MATCHING, "\xff\xfe x", "\xff\xfe", true},
    };
    for (const auto& c : cases) {
        loaded(c.line + "\n");
        EXPECT_EQ(strings.search(c.type, c.needle), c.found) << c.type << " [" << c.line << "] [" << c.needle << "]";
        EXPECT_EQ(strings.hasSelection(), c.found);
    }
}

// Empty lines are skipped even for an empty needle, so the first selectable line is "mods". A
// needle made only of separators has no tokens; the starting-with and containing rules still find
// a line, but matching does not.
TEST_F(StringsTest, EmptyLinesNeverMatch) {
    for (SearchType type : {SEARCH_LINE_STARTING_WITH, SEARCH_LINE_MATCHING, SEARCH_LINE_CONTAINING}) {
        loaded("\n\nmods\n");
        ASSERT_TRUE(strings.search(type, "")) << type;
        EXPECT_EQ(strings.getSelectedLine(), "mods");
        // Only separators: the matching rule wants the line to end there too.
        EXPECT_EQ(strings.search(type, " , "), type != SEARCH_LINE_MATCHING) << type;
    }
}

// A miss clears the earlier selection, so getSelectedLine throws afterwards. SEARCH_INVALID and a
// negative type both throw.
TEST_F(StringsTest, SearchSelectsTheFirstMatchAndClearsOnMiss) {
    loaded("car\ncheetah, 1,1\ncheetah, 2,2\n");
    ASSERT_TRUE(strings.search(SEARCH_LINE_STARTING_WITH, "cheetah"));
    EXPECT_EQ(strings.getSelectedLine(), "cheetah, 1,1");
    EXPECT_FALSE(strings.search(SEARCH_LINE_STARTING_WITH, "admiral"));
    EXPECT_EQ(errorOf([&] { strings.getSelectedLine(); }), "Fuck you, string is not selected");
    EXPECT_EQ(errorOf([&] { strings.search(SEARCH_INVALID, "car"); }), "Wrong search type");
    EXPECT_EQ(errorOf([&] { strings.search(static_cast<SearchType>(-1), "car"); }), "Wrong search type");
}

// With "b" selected, only LINE_DELETE drops the selection. After LINE_REPLACE the selection holds
// the new text, and the insertions keep it on "b".
TEST_F(StringsTest, ModifyActions) {
    const struct {
        ModifyType type;
        std::vector<std::string> lines;
        bool selectionStays;
    } cases[] = {
        {LINE_REPLACE, {"a", "new", "c"}, true},
        {LINE_ADD_BEFORE, {"a", "new", "b", "c"}, true},
        {LINE_ADD_AFTER, {"a", "b", "new", "c"}, true},
        {LINE_ADD_TOP, {"new", "a", "b", "c"}, true},
        {LINE_ADD_BOTTOM, {"a", "b", "c", "new"}, true},
        {LINE_DELETE, {"a", "c"}, false},
    };
    for (const auto& c : cases) {
        loaded("a\nb\nc\n");
        ASSERT_TRUE(strings.search(SEARCH_LINE_MATCHING, "b"));
        strings.modify(c.type, "new");
        EXPECT_EQ(lines(), c.lines) << c.type;
        ASSERT_EQ(strings.hasSelection(), c.selectionStays) << c.type;
        if (c.selectionStays) {
            EXPECT_EQ(strings.getSelectedLine(), c.type == LINE_REPLACE ? "new" : "b");
        }
    }
}

// LINE_ADD_TOP and LINE_ADD_BOTTOM need no selection. Any other type, even an invalid one, first
// fails on the missing selection; only once a line is selected is the type itself rejected.
// Deleting the selected line leaves nothing selected.
TEST_F(StringsTest, ModifyChecksSelectionBeforeType) {
    loaded("a\n");
    strings.modify(LINE_ADD_TOP, "top");  // no selection needed
    strings.modify(LINE_ADD_BOTTOM, "bottom");
    EXPECT_EQ(lines(), (std::vector<std::string>{"top", "a", "bottom"}));
    EXPECT_EQ(errorOf([&] { strings.modify(LINE_REPLACE, "x"); }), "String is not selected");
    EXPECT_EQ(errorOf([&] { strings.modify(MODIFY_INVALID, "x"); }), "String is not selected");
    ASSERT_TRUE(strings.search(SEARCH_LINE_MATCHING, "a"));
    EXPECT_EQ(errorOf([&] { strings.modify(MODIFY_INVALID, "x"); }), "Wrong modify type");
    strings.modify(LINE_DELETE, "");
    EXPECT_EQ(errorOf([&] { strings.modify(LINE_REPLACE, "x"); }), "String is not selected");
    EXPECT_EQ(lines(), (std::vector<std::string>{"top", "bottom"}));
}

// A name not spelled exactly, such as the lower-case one or an empty string, maps one past the
// highest value shown: 3 for searches and 6 for modifications.
TEST(LineEditTypes, NamesMapToValues) {
    EXPECT_EQ(searchTypeFromName("SEARCH_LINE_STARTING_WITH"), 0);
    EXPECT_EQ(searchTypeFromName("SEARCH_LINE_MATCHING"), 1);
    EXPECT_EQ(searchTypeFromName("SEARCH_LINE_CONTAINING"), 2);
    EXPECT_EQ(searchTypeFromName("search_line_matching"), 3);
    EXPECT_EQ(modifyTypeFromName("LINE_REPLACE"), 0);
    EXPECT_EQ(modifyTypeFromName("LINE_DELETE"), 5);
    EXPECT_EQ(modifyTypeFromName("LINE_ADD_BOTTOM"), 4);
    EXPECT_EQ(modifyTypeFromName(""), 6);
}

}  // namespace
