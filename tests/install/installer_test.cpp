// Automatic installation end to end: a mod package installed into a small
// game folder, what lands where, what the uninstall package records, and
// what a refused installation leaves (nothing).
#include "install/installer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "archives/gta_img2.h"
#include "errors/error.h"
#include "install/game_folder.h"
#include "install/run_journal.h"
#include "install/uninstall_record.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "storage/package_cipher.h"
#include "storage/repacker_storage.h"
#include "storage/sha1.h"
#include "storage/whole_chunk_reader.h"
#include "support/exceptions.h"
#include "support/fault_loop.h"
#include "support/temp_folder.h"

namespace {

using testgame::ModSpec;

// Joins two path parts with the platform's preferred separator.
std::wstring join(const std::wstring& a, const std::wstring& b) { return a + platform::preferredSeparator() + b; }

// Writes the SHA-1 digest as lower-case hex, high nibble first, two characters per byte: the byte
// 0xAB becomes "ab".
std::string hexDigest(const std::string& bytes) {
    Sha1 sha;
    sha.Update(bytes.data(), bytes.size());
    const auto digest = sha.Finish();
    std::string text;
    for (uint8_t b : digest) {
        static const char* kDigits = "0123456789abcdef";
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

// Rounds the size up to the next multiple of 2048 with zero bytes, the size archive entries are
// read back as. 3000 bytes become 4096, 4100 and 5000 both become 6144, and an empty string stays
// empty.
std::string padded(std::string bytes) {
    bytes.resize((bytes.size() + 2047) / 2048 * 2048, '\0');
    return bytes;
}

// Keeps every progress report in order, so tests can check the last one and every percentage.
class Progress : public IShowCompletion {
public:
    void report(unsigned percentage, const std::wstring& text) override { reports.emplace_back(percentage, text); }
    std::vector<std::pair<unsigned, std::wstring>> reports;
};

class InstallerTest : public testing::Test {
protected:
    // Each test gets a stock game folder and a setup path inside its own temporary folder.
    void SetUp() override {
        game = folder.file(L"game");
        setup = folder.file(L"setup.exe");
        testgame::makeGameFolder(game);
        // Menu entries go to the test folder, not the user's menu.
        (void)platform::createDirectory(folder.file(L"menu"));
    }

    // Installs `mod` for `model`; the installer's answer.
    bool install(const ModSpec& mod, const std::wstring& model, const std::string& language = "en") {
        // A new package is written on each call, so refused or repeated installs see exactly the
        // spec they were given.
        testgame::writeSetup(setup, mod);
        install::Installer installer(setup, RepackerStorage::kUnsignedSignSize);
        // A fresh Progress for each call keeps reports from earlier installs out of the checks.
        progress = std::make_shared<Progress>();
        installer.setProgress(progress);
        InstallationContext context;
        context.packageSourcePath = setup;
        context.executablePath = setup;
        context.installPath = game;
        context.language = language;
        context.modNameEnglish = L"Admiral Classic";
        context.modModel = model;
        installer.configure(context);
        const bool result = installer.run();
        // This line is reached only when run returns; a run that throws leaves uninstaller as it
        // was.
        uninstaller = installer.uninstallerPath();
        return result;
    }

    // The uninstall record is the uninstaller package's CFG chunk, which is stored enciphered, so
    // it is deciphered before parsing.
    install::UninstallRecord uninstallRecord() {
        auto storage =
                std::make_shared<RepackerStorage>(uninstaller, FileOpenMode::kRead, RepackerStorage::kUnsignedSignSize);
        std::vector<char> cfg = ReadWholeChunk(*storage, L"CFG");
        PackageCipher::Decipher(cfg);
        return install::parseUninstallRecord(cfg);
    }

    // Returns a chunk's raw bytes without deciphering, for the chunks that hold the program image
    // or the saved originals.
    std::string chunk(const std::wstring& name) {
        auto storage =
                std::make_shared<RepackerStorage>(uninstaller, FileOpenMode::kRead, RepackerStorage::kUnsignedSignSize);
        const auto bytes = ReadWholeChunk(*storage, name);
        return {bytes.begin(), bytes.end()};
    }

    std::string file(const std::wstring& relative) {
        const auto bytes = readWholeFile(join(game, relative));
        return {bytes.begin(), bytes.end()};
    }

    TempFolder folder;
    std::wstring game, setup, uninstaller;
    std::shared_ptr<Progress> progress;
};

// Finds the first line that starts with prefix, either at the very start or right after a newline,
// and returns it without its line ending; if there is none, it returns an empty string. For
// "a\r\n415, x\r\n" and prefix "415", "\n415" is found at 2, so the line starts at 3 and ends
// before the CR at 9, giving "415, x".
std::string lineOf(const std::string& text, const std::string& prefix) {
    size_t at = text.starts_with(prefix) ? 0 : text.find("\n" + prefix);
    if (at == std::string::npos) return {};
    if (at) ++at;
    return text.substr(at, text.find_first_of("\r\n", at) - at);
}

TEST_F(InstallerTest, AdmiralModInstalledForTheCheetah) {
    // The stock files are kept so the recorded old lines can be compared against them.
    const auto before = testgame::snapshot(game);
    const ModSpec mod = testgame::admiralMod();
    ASSERT_TRUE(install(mod, L"cheetah"));

    // The cheetah's entries are replaced in place of being added twice; the
    // admiral's stay as they were.
    auto entries = testgame::readArchive(join(game, L"models/gta3.img"));
    // The archive keeps the stock entry count, which shows the chosen model's entries were
    // overwritten, not appended.
    EXPECT_EQ(entries.size(), testgame::stockArchiveEntries().size());
    EXPECT_EQ(entries["cheetah.dff"], padded(mod.files[0].bytes));
    EXPECT_EQ(entries["cheetah.txd"], padded(mod.files[1].bytes));
    // The model the mod was made for keeps its stock 5000-byte entry.
    EXPECT_EQ(entries["admiral.dff"], padded(std::string(5000, 'a')));
    EXPECT_EQ(file(L"readme_admiral.txt"), mod.files[2].bytes);

    const std::string vehicles = file(L"data/vehicles.ide");
    EXPECT_EQ(lineOf(vehicles, "415, cheetah"),
              "415, cheetah, cheetah, car, CHEETAH, CHEETAH, null, normal, 7, 0, 0, -1, 0.7, 0.7, 0");
    // The edits, rewritten for the chosen model, reach all three data files.
    EXPECT_TRUE(lineOf(file(L"data/handling.cfg"), "CHEETAH ").starts_with("CHEETAH 1650.0 3851.4"));
    EXPECT_EQ(lineOf(file(L"data/carcols.dat"), "cheetah"), "cheetah, 1,1, 3,3");
    // Nothing of the run's own bookkeeping is left.
    EXPECT_FALSE(platform::exists(install::RunJournal::pathIn(game)));

    // The uninstaller: the program image, then the saved originals, then the record.
    EXPECT_EQ(install::fileNameOf(uninstaller), L"uninstall-[cheetah]-setup.exe");
    EXPECT_EQ(chunk(L"stage1.exe"), "MZ stand-in program image");
    // The saved original is the stock 4100-byte cheetah.dff as the archive held it, padded to 6144
    // bytes.
    EXPECT_EQ(chunk(L"models\\gta3.img\\cheetah.dff"), padded(std::string(4100, 'c')));
    const install::UninstallRecord record = uninstallRecord();
    EXPECT_EQ(record.header.model, "cheetah");
    EXPECT_EQ(record.header.modId, mod.id);
    EXPECT_EQ(record.header.installPath, game);
    // The installation identifier is 32 characters long, and the registry key ends with the chosen
    // model.
    EXPECT_EQ(record.header.installationId.size(), 32u);
    EXPECT_EQ(record.header.registryKey, L"Software\\Gearsmithy\\games\\gta-san-andreas\\mods\\admiral-classic-1-cheetah");
    ASSERT_EQ(record.files.size(), 3u);
    EXPECT_EQ(record.files[0].path, L"models\\gta3.img\\cheetah.dff");
    EXPECT_TRUE(record.files[0].replaced);
    // Archive entries are hashed as stored, padded to 2048-byte blocks, while the loose readme is
    // hashed exactly as written.
    EXPECT_EQ(record.files[0].digest, hexDigest(padded(mod.files[0].bytes)));
    EXPECT_EQ(record.files[2].path, L"readme_admiral.txt");
    EXPECT_FALSE(record.files[2].replaced);
    EXPECT_EQ(record.files[2].digest, hexDigest(mod.files[2].bytes));
    ASSERT_EQ(record.lines.size(), 3u);
    EXPECT_EQ(record.lines[0].path, L"data\\vehicles.ide");
    // The old line is recorded as the stock file had it, with a tab after the comma, while the
    // written line is the one now in the file. A line that was found is marked as replaced, not
    // added.
    EXPECT_EQ(record.lines[0].old, lineOf(before.at(L"data/vehicles.ide"), "415, \tcheetah"));
    EXPECT_EQ(record.lines[0].written, lineOf(vehicles, "415, cheetah"));
    EXPECT_FALSE(record.lines[0].added);

    // Progress moved forward to the end, in the player's language.
    ASSERT_FALSE(progress->reports.empty());
    // The last report is 100 percent with the finishing text.
    EXPECT_EQ(progress->reports.back(), (std::pair<unsigned, std::wstring>{100, L"Installation finished"}));
}

TEST_F(InstallerTest, BikeModInstalledForAnotherBike) {
    ModSpec mod;
    mod.id = "pcj-sport";
    mod.alias = "pcj-sport";
    mod.replace = "pcj-600";
    mod.files = {{"pcj600.dff", "models\\gta3.img\\pcj600.dff", std::string(3000, 'B')}};
    mod.edits = {{"data\\handling.cfg", "SEARCH_LINE_STARTING_WITH", "LINE_REPLACE", "!\tBIKE",
                  "!\tBIKE\t0.5\t0.2"}};
    // The mod was made for one bike and is installed for another: the archive entry takes the
    // chosen model's file name, and the handling line is written starting with the chosen model's
    // name.
    ASSERT_TRUE(install(mod, L"fcr-900"));
    EXPECT_EQ(testgame::readArchive(join(game, L"models/gta3.img"))["fcr900.dff"], padded(mod.files[0].bytes));
    EXPECT_EQ(lineOf(file(L"data/handling.cfg"), "!\tFCR900"), "!\tFCR900\t0.5\t0.2");
}

TEST_F(InstallerTest, ProgressTextsFollowTheLanguage) {
    // With German chosen, the final text and at least one per-file text are in German, and no
    // percentage exceeds 100.
    ASSERT_TRUE(install(testgame::admiralMod(), L"cheetah", "de"));
    EXPECT_EQ(progress->reports.back().second, L"Installation abgeschlossen");
    bool installingFile = false;
    for (const auto& [percentage, text] : progress->reports) {
        installingFile |= text.starts_with(L"Datei wird installiert: ");
        EXPECT_LE(percentage, 100u);
    }
    EXPECT_TRUE(installingFile);
}

// Every way a package can ask for something unsafe or impossible is refused
// before the game folder changes at all.
TEST_F(InstallerTest, RefusedInstallationsChangeNothing) {
    // Builds a copy of the stock admiral mod with one change applied.
    const auto with = [](const std::function<void(ModSpec&)>& change) {
        ModSpec mod = testgame::admiralMod();
        change(mod);
        return mod;
    };
    // The 28-character entry name exceeds the 1 to 23 limit. A path that differs from the readme's
    // only in letter case counts as the same place. The extra file in the missing-chunk case must
    // be refused because the package lacks it.
    const struct {
        const char* what;
        ModSpec mod;
        std::wstring model;
        std::string message;
    } cases[] = {
        {"climbs out", with([](ModSpec& m) { m.files[2].path = "..\\..\\evil.txt"; }), L"cheetah", "leaves the game folder"},
        {"absolute", with([](ModSpec& m) { m.files[2].path = "\\evil.txt"; }), L"cheetah", "is absolute"},
        {"drive", with([](ModSpec& m) { m.files[2].path = "C:\\evil.txt"; }), L"cheetah", "names a drive"},
        {"device", with([](ModSpec& m) { m.files[2].path = "data\\NUL.txt"; }), L"cheetah", "names a device"},
        {"edit path", with([](ModSpec& m) { m.edits[0].path = "..\\vehicles.ide"; }), L"cheetah", "leaves the game folder"},
        {"long entry", with([](ModSpec& m) { m.files[0].path = "models\\gta3.img\\admiral_with_a_long_name.dff"; }),
         L"cheetah", "is not 1 to 23 ASCII"},
        {"no line", with([](ModSpec& m) { m.edits[0].search = "999, nosuchcar"; m.edits[0].action = "999, x"; }),
         L"admiral", "No line of data\\vehicles.ide matches"},
        {"empty id", with([](ModSpec& m) { m.id = ""; }), L"cheetah", "mod identifier"},
        {"nesting id", with([](ModSpec& m) { m.id = "a\\b"; }), L"cheetah", "mod identifier"},
        {"unknown model", testgame::admiralMod(), L"batmobile", "is not a model this mod can replace"},
        {"weapon for car", testgame::admiralMod(), L"ak47", "is not a model this mod can replace"},
        {"no model", testgame::admiralMod(), L"", "No model was chosen"},
        {"missing chunk", with([](ModSpec& m) { m.files.push_back({"extra.txt", "extra.txt", "x", false}); }), L"cheetah", "lacks the file"},
        {"twice", with([](ModSpec& m) { m.files.push_back({"again", "README_ADMIRAL.TXT", "x"}); }), L"cheetah",
         "puts two files at"},
    };
    // SCOPED_TRACE tags every failure with its case, and the snapshot comparison shows that no
    // file or content in the game folder changed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = testgame::snapshot(game);
        const std::string error = errorReasonOf([&] { install(c.mod, c.model); });
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(testgame::snapshot(game), before);
    }
}

// A folder of the game that is a link to somewhere else is not inside the
// game folder: nothing is written through it.
TEST_F(InstallerTest, ALinkLeadingOutOfTheGameFolderIsRefused) {
    // An outside folder with its own archive stands behind a directory link placed where models
    // was.
    const std::wstring outside = folder.file(L"outside");
    ASSERT_FALSE(platform::createDirectory(outside));
    testgame::writeArchive(join(outside, L"gta3.img"), testgame::stockArchiveEntries());
    removeTree(join(game, L"models"));
    std::error_code error;
    std::filesystem::create_directory_symlink(std::filesystem::path(outside), std::filesystem::path(join(game, L"models")),
                                              error);
    // Where the platform refuses to make the link, the test is skipped rather than failed.
    if (error) GTEST_SKIP() << "no symbolic links here: " << error.message();
    const auto before = testgame::snapshot(outside);
    const std::string refused = errorReasonOf([&] { install(testgame::admiralMod(), L"cheetah"); });
    // The refusal names the archive path, and nothing in the outside folder changes.
    EXPECT_NE(refused.find("models\\gta3.img cannot be used"), std::string::npos) << refused;
    EXPECT_EQ(testgame::snapshot(outside), before);
}

TEST_F(InstallerTest, ASecondInstallationOfTheSameModIsRefused) {
    // After one successful install, installing the same mod again is refused, and the installed
    // folder stays as it was.
    ASSERT_TRUE(install(testgame::admiralMod(), L"cheetah"));
    const auto installed = testgame::snapshot(game);
    const std::string error = errorReasonOf([&] { install(testgame::admiralMod(), L"cheetah"); });
    EXPECT_NE(error.find("uninstall the mod first"), std::string::npos) << error;
    EXPECT_EQ(testgame::snapshot(game), installed);
}

TEST_F(InstallerTest, NamesThatDifferInLetterCaseAreFound) {
    removeTree(game);
    // The stock folder is rebuilt with renamed parts, so every part of models\gta3.img and
    // data\vehicles.ide differs in letter case from the paths in the package.
    testgame::makeGameFolder(game, {{L"models", L"MODELS"}, {L"gta3.img", L"GTA3.IMG"}, {L"data", L"Data"},
                                    {L"vehicles.ide", L"Vehicles.IDE"}});
    ModSpec mod = testgame::admiralMod();
    ASSERT_TRUE(install(mod, L"cheetah"));
    const auto files = testgame::snapshot(game);
    EXPECT_EQ(testgame::readArchive(join(game, L"MODELS/GTA3.IMG"))["cheetah.dff"], padded(mod.files[0].bytes));
    // The install writes into the existing folders instead of creating a lower-case models folder
    // beside them.
    EXPECT_EQ(files.count(L"models/"), 0u);
    EXPECT_EQ(lineOf(files.at(L"Data/Vehicles.IDE"), "415, cheetah"),
              "415, cheetah, cheetah, car, CHEETAH, CHEETAH, null, normal, 7, 0, 0, -1, 0.7, 0.7, 0");
}

TEST_F(InstallerTest, AnUnfinishedRunIsUndoneBeforeTheNextOne) {
    const auto before = testgame::snapshot(game);
    // What a run killed after moving the readme's place aside would leave.
    writeWholeFile(join(game, L"old.txt"), std::string("original"));
    const auto withOld = testgame::snapshot(game);
    {
        // This recreates a run that stopped partway through. The journal records the move aside
        // before the rename and the new file before it is written, then goes out of scope without
        // being finished.
        install::RunJournal journal;
        journal.begin(game, "0123456789abcdef0123456789abcdef");
        const std::wstring backup = journal.backupPathFor(join(game, L"old.txt"));
        journal.movingAside(join(game, L"old.txt"), backup);
        // ASSERT_FALSE expects no error flag from the rename.
        ASSERT_FALSE(platform::renameReplacing(join(game, L"old.txt"), backup));
        journal.creatingFile(join(game, L"old.txt"));
        writeWholeFile(join(game, L"old.txt"), std::string("half-writ"));
    }
    // Recovery removes the half-written file and restores the backup, so the folder matches its
    // state before the run. The journal is then gone, so a second recovery finds nothing.
    EXPECT_EQ(install::RunJournal::recover(game), install::RunJournal::Recovery::RolledBack);
    EXPECT_EQ(testgame::snapshot(game), withOld);
    EXPECT_EQ(install::RunJournal::recover(game), install::RunJournal::Recovery::NothingFound);
    (void)before;
}

}  // namespace

namespace {

// Every platform call of an installation fails once in turn: each time the
// game folder is as it was before, or the installation finished whole.
TEST_F(InstallerTest, AFailureAtAnyCallLeavesTheGameFolderAsItWas) {
    // A clean install in a separate folder gives the complete result that every faulted run which
    // does not throw must match.
    const ModSpec mod = testgame::admiralMod();
    testgame::writeSetup(setup, mod);
    const auto before = testgame::snapshot(game);
    std::map<std::wstring, std::string> installed;
    {
        TempFolder reference;
        // install() writes into game, so game is pointed at the reference folder for this run and
        // then restored.
        const std::wstring saved = game;
        game = reference.file(L"game");
        testgame::makeGameFolder(game);
        ASSERT_TRUE(install(mod, L"cheetah"));
        installed = testgame::snapshot(game);
        game = saved;
    }
    // The uninstaller's bytes differ by the installation's own identifier.
    const auto withoutUninstallers = [](std::map<std::wstring, std::string> files) {
        // erase returns the next iterator, so the loop steps forward itself only when nothing was
        // erased.
        for (auto it = files.begin(); it != files.end();)
            it = it->first.starts_with(L"Gearsmithy uninstallers/") ? files.erase(it) : std::next(it);
        return files;
    };
    unsigned failedRuns = 0;
    // The first callback rebuilds a stock game folder, the second installs into it, and the third
    // judges the outcome.
    failEveryCall(
        [&] {
            removeTree(game);
            if (platform::exists(game)) ADD_FAILURE() << "the last run's game folder could not be removed";
            testgame::makeGameFolder(game);
        },
        [&] {
            install::Installer installer(setup, RepackerStorage::kUnsignedSignSize);
            InstallationContext context;
            context.packageSourcePath = context.executablePath = setup;
            context.installPath = game;
            context.language = "en";
            context.modModel = L"cheetah";
            installer.configure(context);
            installer.run();
        },
        [&](const CaughtFailure& caught) {
            // A run that threw must name its reason and leave the game folder exactly as it was
            // before.
            if (caught.thrown) {
                ++failedRuns;
                expectNamesTheReason(caught);
                EXPECT_EQ(testgame::differences(before, testgame::snapshot(game)), "") << caught.text;
            } else {
                // A cleaning that failed after the commit is finished at the next start.
                install::RunJournal::recover(game);
                // Otherwise, the folder must match the reference install apart from the
                // uninstaller's bytes, and exactly one uninstaller must be present.
                const auto after = testgame::snapshot(game);
                EXPECT_EQ(testgame::differences(withoutUninstallers(installed), withoutUninstallers(after)), "");
                EXPECT_EQ(after.count(L"Gearsmithy uninstallers/uninstall-[cheetah]-setup.exe"), 1u);
            }
        });
    // More than 20 refused runs shows that the injected failures really reached the installation's
    // calls.
    EXPECT_GT(failedRuns, 20u);
}

// Manual mode writes the package's files, unpadded, to a folder under the chosen path together
// with a README of instructions, and leaves the game folder untouched.
TEST_F(InstallerTest, ManualModeExtractsTheFilesWithAReadme) {
    const auto before = testgame::snapshot(game);
    const std::wstring target = folder.file(L"extracted");
    ASSERT_FALSE(platform::createDirectory(target));
    const ModSpec mod = testgame::admiralMod();
    testgame::writeSetup(setup, mod);
    install::Installer installer(setup, RepackerStorage::kUnsignedSignSize);
    InstallationContext context;
    context.packageSourcePath = context.executablePath = setup;
    context.installPath = target;
    context.manualMode = true;
    context.language = "en";
    context.modModel = L"cheetah";
    installer.configure(context);
    ASSERT_TRUE(installer.run());

    // Archive paths become ordinary folders in the extracted tree, and the entries are renamed for
    // the chosen model.
    const std::wstring extracted = join(target, L"admiral-classic-admiral-classic-1");
    const auto files = testgame::snapshot(extracted);
    EXPECT_EQ(files.at(L"models/gta3.img/cheetah.dff"), mod.files[0].bytes);
    EXPECT_EQ(files.at(L"models/gta3.img/cheetah.txd"), mod.files[1].bytes);
    EXPECT_EQ(files.at(L"readme_admiral.txt"), mod.files[2].bytes);
    const std::string readme = files.at(L"README.txt");
    // The readme quotes the extracted file's full path, converted to UTF-8.
    const std::string extractedDff =
        platform::wideToUtf8Lossy(join(join(join(extracted, L"models"), L"gta3.img"), L"cheetah.dff"));
    EXPECT_NE(readme.find("Move file " + extractedDff + " from this folder to location models\\gta3.img\\cheetah.dff\r\n"),
              std::string::npos)
        << readme;
    // Each edit names its file, what to do, and both lines, rewritten for the chosen model.
    EXPECT_NE(readme.find("In the file data\\vehicles.ide, replace the line found by the first line below with the "
                          "second line (the first line finds the line starting with it):\r\n415, cheetah, cheetah, car, "
                          "CHEETAH, CHEETAH\r\n415, cheetah, cheetah, car, CHEETAH, CHEETAH, null, normal, 7"),
              std::string::npos)
        << readme;
    EXPECT_EQ(testgame::snapshot(game), before);
}

}  // namespace
