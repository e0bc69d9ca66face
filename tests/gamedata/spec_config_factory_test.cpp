/*
 * Checks how SpecConfigFactory picks an editor for a data file path and how DefaultSpecConfig
 * applies one search-then-modify edit. The factory is built from a game number and the default and
 * chosen model names. create(path, open) returns an editor whose concrete type the tests probe
 * with dynamic_cast; with open true the file is loaded and a missing file throws. The fixture
 * loads a three-line file into a DefaultSpecConfig and hands it a RecordingRecorder, so each test
 * can compare both the edited lines and the records the editor reported.
 */
#include "gamedata/spec_config_factory.h"

#include <gtest/gtest.h>

#include <functional>

#include "errors/error.h"
#include "gamedata/carcols_dat.h"
#include "gamedata/carmods_dat.h"
#include "gamedata/default_spec_config.h"
#include "gamedata/handling_cfg.h"
#include "gamedata/vehicles_ide.h"
#include "recording_recorder.h"
#include "support/temp_folder.h"
#include "support/exceptions.h"

namespace {


// True when the owned editor's dynamic type is T or derives from it; a null pointer also gives
// false, since dynamic_cast of null yields null.
template <typename T>
bool isA(const std::unique_ptr<SpecConfig>& editor) {
    return dynamic_cast<T*>(editor.get()) != nullptr;
}

// Only the last path component counts, and its letter case is ignored. A trailing backslash leaves
// an empty last name, so "vehicles.ide\\" falls back to DefaultSpecConfig like any unknown name.
TEST(SpecConfigFactory, ChoosesTheEditorByFileNameLetterCaseAside) {
    SpecConfigFactory factory(0, "admiral", "cheetah");
    EXPECT_TRUE(isA<Gta::Sa::VehiclesIde>(factory.create(L"C:\\Games\\GTA\\data\\vehicles.ide", false)));
    EXPECT_TRUE(isA<Gta::Sa::CarcolsDat>(factory.create(L"data/carcols.dat", false)));
    EXPECT_TRUE(isA<Gta::Sa::CarmodsDat>(factory.create(L"carmods.dat", false)));
    EXPECT_TRUE(isA<Gta::Sa::HandlingCfg>(factory.create(L"x/y\\handling.cfg", false)));
    EXPECT_TRUE(isA<Gta::Sa::VehiclesIde>(factory.create(L"data\\VEHICLES.IDE", false)));
    EXPECT_TRUE(isA<Gta::Sa::HandlingCfg>(factory.create(L"data/Handling.Cfg", false)));
    EXPECT_TRUE(isA<DefaultSpecConfig>(factory.create(L"data\\default.ide", false)));
    EXPECT_TRUE(isA<DefaultSpecConfig>(factory.create(L"data\\vehicles.ide\\", false)));

    // The two model names given to the factory reach the created editor unchanged.
    const auto editor = factory.create(L"vehicles.ide", false);
    EXPECT_EQ(editor->defaultModel(), "admiral");
    EXPECT_EQ(editor->chosenModel(), "cheetah");
}

// Game 1, an empty model name, or kNoModelName as the default model each yield the default editor.
// The expected names show that an empty string is reported as kNoModelName.
TEST(SpecConfigFactory, NoModelsOrUnknownGameGiveTheDefaultEditor) {
    const struct {
        int game;
        std::string defaultModel, chosenModel;
    } cases[] = {{0, "", "cheetah"}, {0, "admiral", ""}, {0, "", ""}, {1, "admiral", "cheetah"},
                 {0, kNoModelName, "cheetah"}};
    for (const auto& c : cases) {
        SpecConfigFactory factory(c.game, c.defaultModel, c.chosenModel);
        const auto editor = factory.create(L"data\\vehicles.ide", false);
        EXPECT_TRUE(isA<DefaultSpecConfig>(editor)) << c.game << c.defaultModel << c.chosenModel;
        EXPECT_EQ(editor->defaultModel(), c.defaultModel.empty() ? kNoModelName : c.defaultModel);
        EXPECT_EQ(editor->chosenModel(), c.chosenModel.empty() ? kNoModelName : c.chosenModel);
    }
}

// carcols.dat holds three lines, so three stored lines prove that create(..., true) really loaded
// it. With false, a missing file is not opened and the editor reports that instead of throwing.
TEST(SpecConfigFactory, OpensTheFileWhenAsked) {
    TempFolder folder;
    writeWholeFile(folder.file(L"carcols.dat"), std::string("car\nadmiral, 1,1\nend\n"));
    SpecConfigFactory factory(0, "admiral", "admiral");
    const auto editor = factory.create(folder.file(L"carcols.dat"), true);
    EXPECT_EQ(editor->lines().size(), 3u);
    EXPECT_EQ(errorOf([&] { factory.create(folder.file(L"missing.dat"), true); }), "Can't open file");
    EXPECT_FALSE(factory.create(folder.file(L"missing.dat"), false)->isOpened());
}

class DefaultSpecConfigTest : public testing::Test {
protected:
    // ASSERT in SetUp stops the test if loading fails, so no edit test runs on an empty editor.
    void SetUp() override {
        writeWholeFile(path, std::string("one\ntwo, 2\nthree\n"));
        ASSERT_TRUE(editor.load(path));
    }
    // Copies the editor's lines into a vector so whole contents compare with one EXPECT_EQ.
    std::vector<std::string> lines() const { return {editor.lines().begin(), editor.lines().end()}; }

    // Members initialise in declaration order, so folder exists before path is formed from it.
    TempFolder folder;
    std::wstring path = folder.file(L"gta.dat");
    DefaultSpecConfig editor;
    std::shared_ptr<RecordingRecorder> recorder = std::make_shared<RecordingRecorder>();
};

// Each record holds path, current, old, written and added. A replace keeps the old line "two, 2",
// while inserted lines have an empty old and added true. lastSearch and lastAction keep only the
// strings of the latest call.
TEST_F(DefaultSpecConfigTest, AppliesEditsAsWritten) {
    EXPECT_TRUE(editor.applyEdit(SEARCH_LINE_CONTAINING, "2", LINE_REPLACE, "two, 22", recorder, path, true));
    EXPECT_TRUE(editor.applyEdit(SEARCH_LINE_MATCHING, "one", LINE_ADD_AFTER, "one and a half", recorder, path, true));
    EXPECT_TRUE(editor.applyEdit(SEARCH_LINE_STARTING_WITH, "three", LINE_ADD_BEFORE, "2.5", recorder, path, true));
    EXPECT_EQ(lines(), (std::vector<std::string>{"one", "one and a half", "two, 22", "2.5", "three"}));
    EXPECT_EQ(recorder->records, (std::vector<RecordedString>{{path, "two, 22", "two, 2", "two, 22", false},
                                                             {path, "one and a half", "", "one and a half", true},
                                                             {path, "2.5", "", "2.5", true}}));
    EXPECT_EQ(editor.lastSearch(), "three");
    EXPECT_EQ(editor.lastAction(), "2.5");
}

// A search miss returns false for every positional action and leaves the lines and the recorder
// untouched.
TEST_F(DefaultSpecConfigTest, AnEditThatFindsNoLineIsFalseAndChangesNothing) {
    for (ModifyType type : {LINE_REPLACE, LINE_ADD_BEFORE, LINE_ADD_AFTER})
        EXPECT_FALSE(editor.applyEdit(SEARCH_LINE_MATCHING, "four", type, "x", recorder, path, true));
    EXPECT_EQ(lines(), (std::vector<std::string>{"one", "two, 2", "three"}));
    EXPECT_TRUE(recorder->records.empty());
}

// The search runs before the action type is checked, so an unsupported action throws yet leaves a
// selection behind. An invalid search type throws its own message. Neither case changes lines or
// adds records.
TEST_F(DefaultSpecConfigTest, RefusesOtherActionsAfterTheSearch) {
    for (ModifyType type : {LINE_ADD_TOP, LINE_ADD_BOTTOM, LINE_DELETE, MODIFY_INVALID}) {
        EXPECT_EQ(errorOf([&] { editor.applyEdit(SEARCH_LINE_MATCHING, "one", type, "x", recorder, path, true); }),
                  "Unsupported modification type");
        EXPECT_TRUE(editor.hasSelection());  // the search ran first
    }
    EXPECT_EQ(errorOf([&] { editor.applyEdit(SEARCH_INVALID, "one", LINE_DELETE, "x", recorder, path, true); }),
              "Wrong search type");
    EXPECT_EQ(lines(), (std::vector<std::string>{"one", "two, 2", "three"}));
    EXPECT_TRUE(recorder->records.empty());
}

// With the apply flag false the call still returns true and remembers the search and action
// strings. It changes no line and records nothing, so even LINE_DELETE leaves the file as loaded.
TEST_F(DefaultSpecConfigTest, WithoutApplyOnlyTheStringsAreStored) {
    EXPECT_TRUE(editor.applyEdit(SEARCH_LINE_MATCHING, "one", LINE_DELETE, "x", recorder, path, false));
    EXPECT_EQ(editor.lastSearch(), "one");
    EXPECT_EQ(editor.lastAction(), "x");
    EXPECT_EQ(lines(), (std::vector<std::string>{"one", "two, 2", "three"}));
    EXPECT_TRUE(recorder->records.empty());
}

}  // namespace
