// The four game editors on the game's own files: a line written for the
// admiral, installed for another car.
#include <gtest/gtest.h>

#include <functional>

#include "errors/error.h"
#include "fixtures.h"
#include "gamedata/game_spec_config.h"
#include "gamedata/spec_config_factory.h"
#include "recording_recorder.h"
#include "support/temp_folder.h"
#include "support/exceptions.h"

namespace {


// The whole line of `bytes` that starts with `prefix` (there must be one).
std::string lineStartingWith(const std::string& bytes, const std::string& prefix) {
    size_t begin = bytes.starts_with(prefix) ? 0 : bytes.find("\n" + prefix);
    if (begin == std::string::npos) throw std::runtime_error("no line starts with " + prefix);
    if (begin != 0) ++begin;
    // A second line with the same prefix anywhere later throws, so callers always get a unique
    // line.
    if (bytes.find("\n" + prefix, begin) != std::string::npos) throw std::runtime_error("two lines: " + prefix);
    // The line ends at the first CR or LF. If there is neither, npos makes substr run to the end
    // of the text.
    return bytes.substr(begin, bytes.find_first_of("\r\n", begin) - begin);
}

std::string replaced(std::string bytes, const std::string& oldLine, const std::string& newLine) {
    // Only the first occurrence is replaced, and a missing line throws instead of returning the
    // text unchanged.
    const size_t at = bytes.find(oldLine);
    if (at == std::string::npos) throw std::runtime_error("missing line " + oldLine);
    return bytes.replace(at, oldLine.size(), newLine);
}

// Holds the temp folder, the path of the file under edit, the search the editor last stored, and a
// recorder that collects one record per written line.
class GameEditorsTest : public testing::Test {
protected:
    // The fixture `name` in the game folder, edited by the factory's editor
    // for `chosen` and saved; returns applyEdit's answer.
    bool install(const std::string& name, const std::string& chosen, const std::string& search,
                 const std::string& action, const std::string& original = "") {
        // The name is widened one byte at a time, which suits the ASCII fixture names.
        path = folder.file(std::wstring(name.begin(), name.end()));
        // A non-empty `original` replaces the fixture bytes, so a test can start from a changed
        // file.
        writeWholeFile(path, original.empty() ? fixture(name) : original);
        // The mod's lines are written for the admiral; the editor rewrites them for `chosen`.
        SpecConfigFactory factory(0, "admiral", chosen);
        auto editor = factory.create(path, true);
        const bool applied = editor->applyEdit(SEARCH_LINE_STARTING_WITH, search, LINE_REPLACE, action, recorder,
                                               path, true);
        // lastSearch is read right after applyEdit, before the save.
        lastSearch = editor->lastSearch();
        // The file is reopened for writing before save, and both steps are expected to succeed.
        EXPECT_TRUE(editor->file().Open(path, FileOpenMode::kWrite));
        EXPECT_TRUE(editor->save());
        return applied;
    }
    std::string fileBytes() const {
        const auto bytes = readWholeFile(path);
        return std::string(bytes.begin(), bytes.end());
    }

    TempFolder folder;
    std::wstring path;
    std::string lastSearch;
    std::shared_ptr<RecordingRecorder> recorder = std::make_shared<RecordingRecorder>();
};

TEST_F(GameEditorsTest, UntouchedFilesSaveToTheSameBytes) {
    // Loading and saving with no edit must give back every byte, so line endings, blank lines and
    // spacing all survive a round trip.
    for (const char* name : {"vehicles.ide", "handling.cfg", "carcols.dat", "carmods.dat", "default.ide"}) {
        path = folder.file(L"copy");
        writeWholeFile(path, fixture(name));
        Strings strings;
        ASSERT_TRUE(strings.load(path));
        ASSERT_TRUE(strings.file().Open(path, FileOpenMode::kWrite));
        ASSERT_TRUE(strings.save());
        EXPECT_EQ(fileBytes(), fixture(name)) << name;
    }
}

TEST_F(GameEditorsTest, AdmiralLinesInstalledForTheCheetah) {
    const std::string vehicles = fixture("vehicles.ide");
    const std::string handling = fixture("handling.cfg");
    // The trailing space limits the match to a line whose first token is exactly ADMIRAL, so
    // lineStartingWith finds a single line.
    const std::string admiralHandling = lineStartingWith(handling, "ADMIRAL ");
    const std::string moddedHandling = replaced(admiralHandling, "1650.0", "1700.0");
    const struct {
        std::string file, search, action;
        // oldLine is the cheetah's stock line, newLine the line expected in its place, and current
        // the text the record gives as the line now in the file: the first six columns for
        // vehicles.ide, the bare model name for the others.
        std::string oldLine, newLine, current;
    } cases[] = {
        {"vehicles.ide", "445, \tadmiral, \tadmiral, \tcar, \t\tADMIRAL, \tADMIRAL",
         "445, \tadmiral, \tadmiral, \tcar, \t\tADMIRAL, \tADMIRAL, \tnull,\trichfamily, \t10,\t0,\t0,\t\t-1, 0.75, 0.75,\t\t0",
         lineStartingWith(vehicles, "415, \tcheetah"),
         "415, \tcheetah, \tcheetah, \tcar, \t\tCHEETAH, \tCHEETAH, \tnull,\trichfamily, \t10,\t0,\t0,\t\t-1, 0.75, 0.75,\t\t0",
         "415, \tcheetah, \tcheetah, \tcar, \t\tCHEETAH, \tCHEETAH"},
        {"carcols.dat", "admiral", "admiral, 1,1, 3,3", lineStartingWith(fixture("carcols.dat"), "cheetah,"),
         "cheetah, 1,1, 3,3", "cheetah"},
        {"carmods.dat", "admiral", "admiral, nto_b_l, nto_b_s", lineStartingWith(fixture("carmods.dat"), "cheetah,"),
         "cheetah, nto_b_l, nto_b_s", "cheetah"},
        {"handling.cfg", "ADMIRAL", moddedHandling, lineStartingWith(handling, "CHEETAH "),
         replaced(moddedHandling, "ADMIRAL", "CHEETAH"), "CHEETAH"},
    };
    for (const auto& c : cases) {
        recorder->records.clear();
        ASSERT_TRUE(install(c.file, "cheetah", c.search, c.action)) << c.file;
        // The file must equal the fixture with just the cheetah's line swapped, and every other
        // byte unchanged.
        EXPECT_EQ(fileBytes(), replaced(fixture(c.file), c.oldLine, c.newLine)) << c.file;
        // Each edit leaves exactly one record: path, current text, old line, written line, and
        // false for a replaced line.
        EXPECT_EQ(recorder->records, (std::vector<RecordedString>{{path, c.current, c.oldLine, c.newLine, false}})) << c.file;
    }
}

TEST_F(GameEditorsTest, SameModelUsesTheModsLinesUnchanged) {
    const std::string oldLine = lineStartingWith(fixture("carcols.dat"), "admiral,");
    // When the chosen model is the mod's own, the action is written as given.
    ASSERT_TRUE(install("carcols.dat", "admiral", "admiral,", "admiral, 1,1"));
    EXPECT_EQ(fileBytes(), replaced(fixture("carcols.dat"), oldLine, "admiral, 1,1"));
    // The new line starts with the search: the trimmed search finds it again.
    EXPECT_EQ(recorder->records, (std::vector<RecordedString>{{path, "admiral,", oldLine, "admiral, 1,1", false}}));
    EXPECT_EQ(lastSearch, "admiral,");
}

// The game reads the emperor's stock line without the comma after the model
// name; the catalog's line has it, so the edit finds the line and rewrites it.
TEST_F(GameEditorsTest, AdmiralLinesInstalledForTheEmperor) {
    const std::string vehicles = fixture("vehicles.ide");
    const std::string stock = lineStartingWith(vehicles, "585,");
    // The search and action use plain ", " spacing. The stock emperor line still matches, and it
    // is replaced whole by the action's text with the emperor's names and the action's spacing.
    ASSERT_TRUE(install("vehicles.ide", "emperor", "445, admiral, admiral, car, ADMIRAL, ADMIRAL",
                        "445, admiral, admiral, car, ADMIRAL, ADMIRAL, null, normal, 10, 0, 0, -1, 0.8, 0.8, 0"));
    const std::string newLine = "585, emperor, emperor, car, EMPEROR, EMPEROR, null, normal, 10, 0, 0, -1, 0.8, 0.8, 0";
    EXPECT_EQ(fileBytes(), replaced(vehicles, stock, newLine));
    EXPECT_EQ(recorder->records,
              (std::vector<RecordedString>{{path, "585, emperor, emperor, car, EMPEROR, EMPEROR", stock, newLine, false}}));

    for (const char* name : {"carcols.dat", "carmods.dat"}) {
        ASSERT_TRUE(install(name, "emperor", "admiral", "admiral, 1,1")) << name;
        EXPECT_EQ(fileBytes(), replaced(fixture(name), lineStartingWith(fixture(name), "emperor,"), "emperor, 1,1"));
    }
    // In handling.cfg, only the name column changes: "ADMIRAL 1700.0" becomes "EMPEROR 1700.0".
    ASSERT_TRUE(install("handling.cfg", "emperor", "ADMIRAL", "ADMIRAL 1700.0"));
    EXPECT_EQ(fileBytes(), replaced(fixture("handling.cfg"), lineStartingWith(fixture("handling.cfg"), "EMPEROR "),
                                    "EMPEROR 1700.0"));
}

TEST_F(GameEditorsTest, MissingLineIsAddedAfterTheSectionHeader) {
    // The bus has no line in carmods.dat.
    ASSERT_TRUE(install("carmods.dat", "bus", "admiral", "admiral, nto_b_l"));
    EXPECT_EQ(fileBytes(), replaced(fixture("carmods.dat"), "\nmods\n", "\nmods\nbus, nto_b_l\n"));
    EXPECT_EQ(recorder->records, (std::vector<RecordedString>{{path, "bus", "", "bus, nto_b_l", true}}));

    const std::string carcols = fixture("carcols.dat");
    // The cheetah's line and its newline are removed first, so the install must add the line after
    // the "car" header.
    const std::string withoutCheetah = replaced(carcols, lineStartingWith(carcols, "cheetah,") + "\n", "");
    ASSERT_TRUE(install("carcols.dat", "cheetah", "admiral", "admiral, 1,1", withoutCheetah));
    EXPECT_EQ(fileBytes(), replaced(withoutCheetah, "\ncar\n", "\ncar\ncheetah, 1,1\n"));
}

TEST_F(GameEditorsTest, MissingSectionHeaderFails) {
    // With no section header to add after, the edit throws "String is not selected".
    EXPECT_EQ(errorOf([&] { install("carmods.dat", "bus", "admiral", "admiral, x", "link\nend\n"); }),
              "String is not selected");
}

// Bike, boat and plane lines carry a kind marker before the handling name.
TEST_F(GameEditorsTest, MarkedHandlingLinesRewriteTheNameColumn) {
    const std::string handling = fixture("handling.cfg");
    const struct {
        std::string marker, defaultModel, chosen, defaultName, chosenName;
    } cases[] = {
        {"!", "pcj-600", "fcr-900", "BIKE", "FCR900"},
        {"%", "squalo", "speeder", "SQUALO", "SPEEDER"},
    };
    for (const auto& c : cases) {
        const std::string& marker = c.marker;
        // The chosen model's stock line is found by the marker, a tab and its handling name, for
        // example "!\tFCR900" for the fcr-900.
        const std::string stock = lineStartingWith(handling, marker + "\t" + c.chosenName);
        const std::string modLine = marker + "\t" + c.defaultName + "\t1.0\t2.0";
        path = folder.file(L"handling.cfg");
        writeWholeFile(path, handling);
        SpecConfigFactory factory(0, c.defaultModel, c.chosen);
        auto editor = factory.create(path, true);
        recorder->records.clear();
        // The mod's line names the default model's handling name, such as BIKE for the pcj-600.
        // Only the records are checked here, with no save.
        ASSERT_TRUE(editor->applyEdit(SEARCH_LINE_STARTING_WITH, marker + "\t" + c.defaultName, LINE_REPLACE, modLine,
                                      recorder, path, true))
            << c.chosen;
        const std::string written = marker + "\t" + c.chosenName + "\t1.0\t2.0";
        ASSERT_EQ(recorder->records.size(), 1u);
        EXPECT_EQ(recorder->records[0].old, stock);
        // Only the name column is rewritten: "!\tBIKE\t1.0\t2.0" is written as
        // "!\tFCR900\t1.0\t2.0".
        EXPECT_EQ(recorder->records[0].written, written);
    }
}

TEST_F(GameEditorsTest, MissingLineInVehiclesAndHandlingIsFalse) {
    const struct {
        std::string file, search, action;
    } cases[] = {
        {"vehicles.ide", "445, admiral, admiral, car, ADMIRAL, ADMIRAL, nosuch", "445, admiral, admiral, car, ADMIRAL, ADMIRAL"},
        {"handling.cfg", "ADMIRAL 9999.0", "ADMIRAL 1.0"},
    };
    for (const auto& c : cases) {
        recorder->records.clear();
        // In vehicles.ide and handling.cfg, a search that matches no line returns false and
        // neither writes nor records anything.
        EXPECT_FALSE(install(c.file, "cheetah", c.search, c.action)) << c.file;
        EXPECT_EQ(fileBytes(), fixture(c.file));
        EXPECT_TRUE(recorder->records.empty());
        // On failure lastSearch stays empty.
        EXPECT_EQ(lastSearch, "");  // not stored
    }
}

TEST_F(GameEditorsTest, OnlyStartingWithAndReplaceAreAccepted) {
    path = folder.file(L"vehicles.ide");
    writeWholeFile(path, fixture("vehicles.ide"));
    SpecConfigFactory factory(0, "admiral", "cheetah");
    const struct {
        const wchar_t* file;
        SearchType search;
        ModifyType modify;
        std::string message;
    } cases[] = {
        {L"vehicles.ide", SEARCH_LINE_MATCHING, LINE_REPLACE, "Wrong search type in vehicles.ide"},
        {L"vehicles.ide", SEARCH_LINE_STARTING_WITH, LINE_ADD_BEFORE, "Wrong modification type in vehicles.ide"},
        {L"handling.cfg", SEARCH_LINE_CONTAINING, LINE_REPLACE, "Wrong search type in carcols.dat"},
        {L"carmods.dat", SEARCH_LINE_STARTING_WITH, LINE_DELETE, "Wrong modification type in carcols.dat"},
        {L"carcols.dat", SEARCH_INVALID, LINE_DELETE, "Wrong search type in carcols.dat"},
    };
    for (const auto& c : cases) {
        // Not even loaded: the types are checked before any search.
        auto editor = factory.create(c.file, false);
        // The messages are compared exactly as the editors produce them.
        EXPECT_EQ(errorOf([&] { editor->applyEdit(c.search, "admiral", c.modify, "admiral", recorder, path, true); }),
                  c.message);
    }
}

TEST_F(GameEditorsTest, UnknownChosenModelFails) {
    SpecConfigFactory factory(0, "admiral", "batmobile");
    auto editor = factory.create(L"carcols.dat", false);
    EXPECT_EQ(errorOf([&] {
                  // "batmobile" has no catalog line, so reading its first column fails with the
                  // SplitBySpaces message for an empty line.
                  editor->applyEdit(SEARCH_LINE_STARTING_WITH, "admiral", LINE_REPLACE, "admiral, 1,1", recorder, path,
                                    false);
              }),
              "SplitBySpaces: no such index in string: ");
}

TEST_F(GameEditorsTest, WithoutApplyOnlyTheRewrittenStringsAreStored) {
    SpecConfigFactory factory(0, "admiral", "cheetah");
    auto editor = factory.create(L"vehicles.ide", false);
    // With apply false, the file is neither searched nor written, and nothing is recorded. Only
    // the rewritten search and action are kept.
    ASSERT_TRUE(editor->applyEdit(SEARCH_LINE_STARTING_WITH, "445, admiral, admiral, car, ADMIRAL, ADMIRAL # mine",
                                  LINE_REPLACE, "445, admiral, admiral, car, ADMIRAL, ADMIRAL, null", recorder, path,
                                  false));
    // The admiral's columns become the cheetah's catalog values, while the mod's spacing and its
    // "# mine" comment are kept.
    EXPECT_EQ(editor->lastSearch(), "415, cheetah, cheetah, car, CHEETAH, CHEETAH # mine");
    EXPECT_EQ(editor->lastAction(), "415, cheetah, cheetah, car, CHEETAH, CHEETAH, null");
    EXPECT_TRUE(recorder->records.empty());
}

// If the new line still starts with the trimmed search, ignoring apostrophes, the trimmed search
// is returned. Otherwise the new line is returned. With another model, the trimmed rewritten
// search is returned.
TEST(CurrentLine, FindsTheEditedLineAgain) {
    using Gta::Sa::currentLineAfterEdit;
    // The new line still starts with the search (apostrophes and spacing aside).
    EXPECT_EQ(currentLineAfterEdit(" 'admiral' ", " 'admiral' ", "admiral, 1,1", false), "'admiral'");
    // Otherwise the new line itself.
    EXPECT_EQ(currentLineAfterEdit("admiral, 2", "admiral, 2", "admiral, 1,1", false), "admiral, 1,1");
    // With another model, the rewritten search.
    EXPECT_EQ(currentLineAfterEdit("admiral", " cheetah\t", "cheetah, 1", true), "cheetah");
}

}  // namespace
