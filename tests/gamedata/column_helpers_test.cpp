/*
 * Tests the column helpers used on game data lines. getField and replaceField pick the separator
 * from the line itself: a comma takes precedence over a semicolon, and a line with neither is
 * split on runs of spaces and tabs. Delimited pieces are trimmed of spaces and tabs only. A
 * missing column throws Error, and the exact message text of each helper is pinned down word for
 * word.
 */
#include "gamedata/column_helpers.h"

#include <gtest/gtest.h>

#include <functional>

#include "errors/error.h"
#include "support/exceptions.h"

namespace {

// The catalog line for the admiral: comma-separated, with tabs after the commas, six columns
// numbered 0 to 5.
const std::string kAdmiral = "445, \tadmiral, \tadmiral, \tcar, \t\tADMIRAL, \tADMIRAL";


TEST(ColumnHelpers, GetFieldPicksTheDelimiter) {
    const struct {
        std::string line;
        size_t index;
        std::string field;
    } cases[] = {
        {kAdmiral, 1, "admiral"},
        {kAdmiral, 5, "ADMIRAL"},
        {"ADMIRAL      1650.0    3851.4   2.0", 2, "3851.4"},
        {"a;b ; c", 2, "c"},
        {"a, b; c", 1, "b; c"},                   // ',' wins over ';'
        {"mods, x # note, y", 1, "x# note, y"},  // the comment part is carried along
        {"one two#three", 1, "two#three"},
        {"\xc3\xa9t\xc3\xa9 x", 0, "\xc3\xa9t\xc3\xa9"},  // bytes above 0x7f are no white space
    };
    for (const auto& c : cases) EXPECT_EQ(getField(c.line, c.index), c.field) << c.line;
}

TEST(ColumnHelpers, ReplaceFieldKeepsEveryOtherByte) {
    EXPECT_EQ(replaceField(kAdmiral, 0, "999"), "999, \tadmiral, \tadmiral, \tcar, \t\tADMIRAL, \tADMIRAL");
    EXPECT_EQ(replaceField(kAdmiral, 4, "CHEETAH"), "445, \tadmiral, \tadmiral, \tcar, \t\tCHEETAH, \tADMIRAL");
    EXPECT_EQ(replaceField("ADMIRAL \t 1650.0  3851.4", 0, "CHEETAH"), "CHEETAH \t 1650.0  3851.4");
    // Leading and trailing spaces are kept, and only the second token is swapped: "  x  y  "
    // becomes "  x  zz  ".
    EXPECT_EQ(replaceField("  x  y  ", 1, "zz"), "  x  zz  ");
    EXPECT_EQ(replaceField("admiral, 1,1 # admiral", 0, "cheetah"), "cheetah, 1,1 # admiral");
    // Replacing accepts the empty piece between two commas as column 1, while reading the same
    // kind of empty piece throws.
    EXPECT_EQ(replaceField("a,,c", 1, "b"), "a,b,c");  // an empty piece is still a column
}

TEST(ColumnHelpers, MissingColumnsFailWithTheirMessages) {
    // The messages differ with the input, for example a colon before the line, extra words when
    // the line ends in a space, and "Spaced replace" when it ends in a tab. Each text is compared
    // exactly as produced.
    EXPECT_EQ(errorOf([] { SplitBySpaces("", 0); }), "SplitBySpaces: no such index in string: ");
    EXPECT_EQ(errorOf([] { SplitBySpaces("a b", 2); }), "SplitBySpaces: no such index in string: a b");
    EXPECT_EQ(errorOf([] { SplitBySpaces("a b ", 2); }), "SplitBySpaces: ololo no such index in string: a b ");
    EXPECT_EQ(errorOf([] { SpacedReplace("a b", 2, "x"); }), "SpacedReplace: No such index in string a b");
    EXPECT_EQ(errorOf([] { SpacedReplace("a b\t", 2, "x"); }), "Spaced replace: No such index in string a b\t");
    EXPECT_EQ(errorOf([] { SplitByDelimeter("a,b", ',', 2); }), "SplitByDelimeter: no such index in string a,b");
    // An empty piece is not a readable column: ",b" fails at index 0 and "a,,b" at index 1.
    EXPECT_EQ(errorOf([] { SplitByDelimeter(",b", ',', 0); }), "SplitByDelimeter: no such index in string ,b");
    EXPECT_EQ(errorOf([] { SplitByDelimeter("a,,b", ',', 1); }), "SplitByDelimeter: no such index in string a,,b");
    EXPECT_EQ(errorOf([] { DelimitedReplace("a,b", ',', 2, "x"); }), "DelimitedReplace: no such index in string a,b");
    // An unknown model has an empty catalog line: the first column read fails.
    EXPECT_EQ(errorOf([] { getField("", 0); }), "SplitBySpaces: no such index in string: ");
}

TEST(ColumnHelpers, DelimitedFieldsAreTrimmed) {
    EXPECT_EQ(SplitByDelimeter("a, \t b \t,c", ',', 1), "b");
    // A trailing comma leaves an empty last piece, and column 1 still reads "b".
    EXPECT_EQ(SplitByDelimeter("a,b,", ',', 1), "b");
    EXPECT_EQ(DelimitedReplace("a, \t b \t,c", ',', 1, "xy"), "a, \t xy \t,c");
    EXPECT_EQ(trim(" \t a b \t "), "a b");
    // Newlines are not trimmed; only spaces and tabs are removed from each end.
    EXPECT_EQ(trim("\n a \n"), "\n a \n");  // only spaces and tabs
    EXPECT_EQ(trim(" \t "), "");
}

TEST(ColumnHelpers, HugeColumnIndexIsAMissingColumn) {
    // SIZE_MAX is handled like any other index past the end and throws Error.
    EXPECT_THROW(SplitBySpaces("a b c", SIZE_MAX), Error);
    EXPECT_THROW(SplitByDelimeter("a,b,c", ',', SIZE_MAX), Error);
}

}  // namespace
