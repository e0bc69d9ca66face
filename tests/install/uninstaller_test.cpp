// Install, then uninstall: the game folder as it was (archives compared by
// their entries), and every way an uninstallation must refuse or roll back.
#include "install/uninstaller.h"

#include <gtest/gtest.h>

#include "errors/error.h"
#include "install/game_folder.h"
#include "install/installer.h"
#include "install/run_journal.h"
#include "platform/file_system.h"
#include "platform/menu_entry.h"
#include "platform/text_encoding.h"
#include "storage/repacker_storage.h"
#include "support/exceptions.h"
#include "support/fault_loop.h"
#include "support/temp_folder.h"
#include "system/registry_utilities.h"

namespace {

using testgame::ModSpec;

// Joins two path parts with the platform's preferred separator. It serves both for folders and for
// archive paths inside the game.
std::wstring join(const std::wstring& a, const std::wstring& b) { return a + platform::preferredSeparator() + b; }

class UninstallerTest : public testing::Test {
protected:
    void SetUp() override {
        // Each test builds a fresh game folder inside its own temporary folder, so installations
        // never carry over between tests.
        game = folder.file(L"game");
        testgame::makeGameFolder(game);
    }

    // Installs `mod` for `model` from a setup of its own; the uninstaller.
    std::wstring install(const ModSpec& mod, const std::wstring& model, const std::wstring& setupName = L"setup.exe",
                         bool rebuild = false) {
        // Each call writes its own setup under `setupName`. Installing twice under different names
        // thus gives two separate uninstallers, as the ordering tests need.
        const std::wstring setup = folder.file(setupName);
        testgame::writeSetup(setup, mod);
        install::Installer installer(setup, RepackerStorage::kUnsignedSignSize);
        InstallationContext context;
        // The setup acts both as the package source and as the running executable.
        context.packageSourcePath = context.executablePath = setup;
        context.installPath = game;
        context.language = "en";
        context.modModel = model;
        context.rebuildArchives = rebuild;
        installer.configure(context);
        installer.run();
        // The path of the uninstaller this run left behind. The tests hand it to
        // install::Uninstaller.
        return installer.uninstallerPath();
    }

    // The folder with each archive replaced by its entries.
    std::map<std::wstring, std::string> state() {
        // The snapshot maps relative paths to contents. For each .img archive the raw bytes are
        // replaced by a "name=data;" list of its entries. Two archives with the same entries then
        // compare equal even when their byte layout differs, for example after a rebuild.
        auto files = testgame::snapshot(game);
        for (auto& [path, bytes] : files) {
            if (!path.ends_with(L".img")) continue;
            bytes.clear();
            for (const auto& [name, data] : testgame::readArchive(join(game, path))) bytes += name + "=" + data + ";";
        }
        return files;
    }

    TempFolder folder;
    std::wstring game;
};

// Differs from admiralMod in id, alias, file contents and the vehicles.ide replacement line.
// Installed after admiralMod for the same model, it changes files that the first installation
// recorded.
ModSpec secondMod() {
    ModSpec mod = testgame::admiralMod();
    mod.id = "admiral-sport-2";
    mod.alias = "admiral-sport";
    mod.files = {{"admiral.dff", "models\\gta3.img\\admiral.dff", std::string(6000, 'S')},
                 {"readme.txt", "readme_admiral.txt", "Admiral Sport\r\n"}};
    mod.edits = {{"data\\vehicles.ide", "SEARCH_LINE_STARTING_WITH", "LINE_REPLACE",
                  "445, admiral, admiral, car, ADMIRAL, ADMIRAL",
                  "445, admiral, admiral, car, ADMIRAL, ADMIRAL, null, normal, 9, 0, 0, -1, 0.9, 0.9, 0"}};
    return mod;
}

TEST_F(UninstallerTest, InstallThenUninstallLeavesTheGameAsItWas) {
    // Taken before installing, so the final comparison covers every file the installation touched.
    const auto before = state();
    const std::wstring path = install(testgame::admiralMod(), L"cheetah");
    ASSERT_NE(state(), before);
    const auto menuEntry = platform::menuEntryPath(install::Installer::kMenuGroup, L"uninstall-[cheetah]-setup.exe");
    ASSERT_TRUE(menuEntry);
    EXPECT_TRUE(platform::exists(*menuEntry));
    install::Uninstaller uninstaller(path);
    EXPECT_EQ(uninstaller.gameFolder(), game);
    // Nothing changed between installing and this check, so the uninstaller reports no later
    // changes.
    EXPECT_TRUE(uninstaller.changesSinceInstallation().empty());
    uninstaller.run();
    // The folder is compared with `before` only after both run() and removeOwnFiles(). The
    // uninstaller and the files that come with it must be gone as well.
    uninstaller.removeOwnFiles();
    EXPECT_EQ(testgame::differences(before, state()), "");
    EXPECT_FALSE(RegistryUtilities::keyExists(uninstaller.record().header.registryKey));
    EXPECT_FALSE(platform::exists(*menuEntry));
}

// A line the installation added is removed again, and archives rebuilt after
// the installation (their directories full) get their entries back.
TEST_F(UninstallerTest, AddedLinesAndRebuiltArchivesAreRevertedToo) {
    const auto before = state();
    ModSpec mod = testgame::admiralMod();
    // The bus has no line in carmods.dat: the editor adds one.
    mod.edits.push_back({"data\\carmods.dat", "SEARCH_LINE_STARTING_WITH", "LINE_REPLACE", "admiral", "admiral, nto_b_l"});
    mod.files.push_back({"extra.dff", "models\\gta3.img\\admiral_extra.dff", std::string(3000, 'E')});
    // `rebuild` = true makes the installer rebuild archives. state() compares archives by entries,
    // so only their contents count afterwards.
    const std::wstring path = install(mod, L"bus", L"setup.exe", true);
    install::Uninstaller uninstaller(path);
    const auto& lines = uninstaller.record().lines;
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[3].added);
    uninstaller.run();
    uninstaller.removeOwnFiles();
    EXPECT_EQ(testgame::differences(before, state()), "");
}

TEST_F(UninstallerTest, AnUninstallerOfAnEarlierInstallationRefuses) {
    const std::wstring path = install(testgame::admiralMod(), L"cheetah");
    install::Uninstaller uninstaller(path);
    const std::wstring key = uninstaller.record().header.registryKey;
    // The mod was installed again since: its record names another installation.
    RegistryUtilities::setStringValue(key, L"installation", L"ffffffffffffffffffffffffffffffff");
    const auto installed = state();
    // The refusal must name its reason and leave the installed folder exactly as it was.
    EXPECT_NE(errorOf([&] { uninstaller.run(); }).find("belongs to an earlier installation"), std::string::npos);
    EXPECT_EQ(testgame::differences(installed, state()), "");
    // With the record's own id written back, the same Uninstaller object runs through and deletes
    // the mod's registry key.
    RegistryUtilities::setStringValue(key, L"installation", platform::utf8ToWideLossy(uninstaller.record().header.installationId));
    uninstaller.run();
    EXPECT_FALSE(RegistryUtilities::keyExists(key));
}

TEST_F(UninstallerTest, AnEarlierModIsNotUninstalledFromUnderALaterOne) {
    const auto stock = state();
    const std::wstring first = install(testgame::admiralMod(), L"cheetah", L"first.exe");
    const std::wstring second = install(secondMod(), L"cheetah", L"second.exe");
    const auto both = state();

    // The first mod is uninstalled while the second still sits on top of it. It must refuse, name
    // every file the later installation changed, and touch nothing.
    const std::string refused = errorReasonOf([&] { install::Uninstaller(first).run(); });
    EXPECT_NE(refused.find("uninstall the mod installed after this one first"), std::string::npos) << refused;
    EXPECT_NE(refused.find("models\\gta3.img\\cheetah.dff was changed"), std::string::npos) << refused;
    EXPECT_NE(refused.find("readme_admiral.txt was changed"), std::string::npos) << refused;
    EXPECT_EQ(testgame::differences(both, state()), "");

    // In reverse order both uninstallations succeed and the stock game returns.
    install::Uninstaller b(second);
    b.run();
    b.removeOwnFiles();
    install::Uninstaller(first).run();
    install::Uninstaller(first).removeOwnFiles();
    EXPECT_EQ(testgame::differences(stock, state()), "");
}

TEST_F(UninstallerTest, ForceRevertsOverLaterChanges) {
    const auto stock = state();
    const std::wstring first = install(testgame::admiralMod(), L"cheetah", L"first.exe");
    // The player changes an installed file after installation. setForce(true) lets the run restore
    // the stock file anyway.
    writeWholeFile(join(game, L"readme_admiral.txt"), std::string("edited by the player"));
    install::Uninstaller uninstaller(first);
    uninstaller.setForce(true);
    uninstaller.run();
    uninstaller.removeOwnFiles();
    EXPECT_EQ(testgame::differences(stock, state()), "");
}

TEST_F(UninstallerTest, RunTwiceTheSecondChangesNothing) {
    const auto stock = state();
    const std::wstring path = install(testgame::admiralMod(), L"cheetah");
    install::Uninstaller(path).run();
    const auto uninstalled = state();
    // A second run over an already uninstalled game must fail with some reason other than the
    // no-error text. It must also leave the folder as the first run left it.
    EXPECT_NE(errorReasonOf([&] { install::Uninstaller(path).run(); }), "(no error)");
    EXPECT_EQ(testgame::differences(uninstalled, state()), "");
}

TEST_F(UninstallerTest, AMovedGameFolderIsFoundAboveTheUninstaller) {
    // The stock archive entries, compared directly with those after uninstalling from the new
    // location.
    const auto stockEntries = testgame::readArchive(join(game, L"models/gta3.img"));
    install(testgame::admiralMod(), L"cheetah");
    const std::wstring moved = folder.file(L"moved");
    // The whole game folder moves, uninstallers included, so the install path in the record no
    // longer exists.
    ASSERT_FALSE(platform::renameReplacing(game, moved));
    // The uninstaller is reached inside the moved folder. gameFolder() must resolve to the folder
    // above it, not to the recorded path.
    const std::wstring uninstaller = join(join(moved, L"Gearsmithy uninstallers"), L"uninstall-[cheetah]-setup.exe");
    install::Uninstaller u(uninstaller);
    EXPECT_EQ(u.gameFolder(), moved);
    u.run();
    EXPECT_EQ(testgame::readArchive(join(moved, L"models/gta3.img")), stockEntries);
}

TEST_F(UninstallerTest, AFailureAtAnyCallLeavesTheGameAsBeforeTheUninstallation) {
    const std::wstring setup = folder.file(L"setup.exe");
    // The installed game is moved aside once and copied back before every attempt, so each faulted
    // run starts from the same installed state.
    const std::wstring saved = folder.file(L"installed");
    install(testgame::admiralMod(), L"cheetah");
    ASSERT_FALSE(platform::renameReplacing(game, saved));
    // A snapshot of the saved copy, made by pointing `game` at it for a moment and then restoring
    // it.
    const auto installedState = [&] {
        const std::wstring keep = game;
        game = saved;
        auto files = state();
        game = keep;
        return files;
    }();
    // Rebuilds a tree from a snapshot. Folder entries carry the "<folder>" marker and one trailing
    // character, which is cut before the directory is created.
    const auto copyTree = [](const std::wstring& from, const std::wstring& to) {
        (void)platform::createDirectory(to);
        for (const auto& [path, bytes] : testgame::snapshot(from)) {
            std::wstring native = path;
            if (bytes == "<folder>") {
                (void)platform::createDirectory(join(to, native.substr(0, native.size() - 1)));
                continue;
            }
            writeWholeFile(join(to, native), bytes);
        }
    };
    unsigned failed = 0;
    // failEveryCall repeats reset-then-uninstall, failing calls in turn. Attempts that threw are
    // counted, must name their reason, and must leave the game exactly as installed, so every
    // partial uninstallation is rolled back.
    failEveryCall(
        [&] {
            removeTree(game);
            copyTree(saved, game);
        },
        [&] {
            install::Uninstaller uninstaller(join(join(game, L"Gearsmithy uninstallers"), L"uninstall-[cheetah]-setup.exe"));
            uninstaller.run();
        },
        [&](const CaughtFailure& caught) {
            if (!caught.thrown) return;
            ++failed;
            expectNamesTheReason(caught);
            EXPECT_EQ(testgame::differences(installedState, state()), "") << caught.text;
        });
    // More than ten distinct failing calls must have been hit, so the injection reached well into
    // the run.
    EXPECT_GT(failed, 10u);
}

TEST_F(UninstallerTest, ADamagedPackageIsRefusedBeforeAnything) {
    const std::wstring path = install(testgame::admiralMod(), L"cheetah");
    const auto installed = testgame::snapshot(game);
    std::vector<char> bytes = readWholeFile(path);
    // Cut the package short: its table is gone.
    bytes.resize(bytes.size() - 30);
    writeWholeFile(path, bytes);
    EXPECT_THROW(install::Uninstaller{path}, std::exception);
    auto after = testgame::snapshot(game);
    // Only file counts are compared: the refused construction must neither add nor remove a file
    // in the game.
    EXPECT_EQ(after.size(), installed.size());
}

}  // namespace
