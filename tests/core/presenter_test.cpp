/*
 * Checks how Presenter drives the page, the facade and the game hooks. Each test builds a
 * presenter with make() over a fresh FakeFacade, the current configurator, game data with three
 * ScriptedHooks, and a sink that collects errors in outside. What the player does is scripted in
 * view->whileShown, which runs when run() first renders the page: it calls the callbacks the
 * presenter registered and checks what comes back. Anything that changes the facade or the
 * configurator is set before make(), because make() reads both, and setUI comes before run()
 * whenever a page is used.
 */
#include "core/presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <new>
#include <thread>

#include "core/presenter_doubles.h"
#include "support/temp_folder.h"

namespace {

// A presenter over stand-ins, with hooks that accept the folder and find no
// running game unless a test says otherwise.
class PresenterTest : public testing::Test {
protected:
    // Registers the three hook names the presenter looks up; FakeGameData throws for any other
    // name.
    PresenterTest() {
        game->hooks[L"ValidateInstallSettingsHook"] = validate;
        game->hooks[L"CheckGameRunningHook"] = gameRunning;
        game->hooks[L"OnChangeLanguageHook"] = languageChanged;
    }

    std::unique_ptr<Presenter> make() {
        auto owned = std::make_unique<FakeFacade>();
        // The default settings point at the test's temporary folder; adjust runs after this, so it
        // can override the path.
        owned->settings.installPath = folder.path();
        // Borrowed pointer: the presenter owns the facade, so facade stays valid only while the
        // last presenter from make() exists.
        facade = owned.get();
        if (adjust) adjust(*owned);
        // Errors the presenter hands out of the page go to outside, so tests can tell them apart
        // from view->errors.
        return std::make_unique<Presenter>(std::move(owned), configurator,
                                           [this](const ApplicationException& e) { outside.push_back(e); }, game);
    }
    // The settings the page was given last, as it would send them back.
    InstallSettings pageSettings() { return view->settingsReceived.back(); }

    // first must be no larger than calls.size(); with first equal to the size the result is empty.
    std::vector<std::string> callsFrom(size_t first) {
        return std::vector<std::string>(view->calls.begin() + static_cast<long>(first), view->calls.end());
    }

    TempFolder folder;
    std::shared_ptr<FakeGameData> game = std::make_shared<FakeGameData>();
    std::shared_ptr<ScriptedHook> validate = std::make_shared<ScriptedHook>(true);
    std::shared_ptr<ScriptedHook> gameRunning = std::make_shared<ScriptedHook>(false);
    std::shared_ptr<ScriptedHook> languageChanged = std::make_shared<ScriptedHook>(true);
    std::shared_ptr<FakeConfigurator> configurator = std::make_shared<FakeConfigurator>();
    std::shared_ptr<RecordingUI> view = std::make_shared<RecordingUI>();
    std::function<void(FakeFacade&)> adjust;
    FakeFacade* facade = nullptr;
    std::vector<ApplicationException> outside;
};

// Returns the name of a thrown ApplicationException or a marker when nothing was thrown; any other
// exception type passes through.
std::wstring nameOfFailure(const std::function<void()>& action) {
    try {
        action();
    } catch (const ApplicationException& e) {
        return e.name;
    }
    return L"(nothing thrown)";
}

TEST_F(PresenterTest, CallbacksComeBeforeTheDataAndTheSettingsLast) {
    auto presenter = make();
    presenter->setUI(view);
    const std::vector<std::string> expected{"setInstallCallback", "setChangeLangCallback",
                                            "setProcessApplicationCallback", "setTemplateLanguages",
                                            "setTemplateImages", "setTemplateStrings", "setModStrings",
                                            "setModImages", "setModModels", "setInstallSettings"};
    // The three callbacks come first, so the page can already report back by the time data
    // arrives, and the settings come last.
    EXPECT_EQ(view->calls, expected);
}

TEST_F(PresenterTest, AnEmptyModelListLeavesTheViewsListAlone) {
    adjust = [](FakeFacade& f) { f.modelNames.clear(); };
    auto presenter = make();
    presenter->setUI(view);
    // With no models the setter is skipped rather than called with an empty list, while the
    // settings are still sent once.
    EXPECT_EQ(view->count("setModModels"), 0u);
    EXPECT_EQ(view->count("setInstallSettings"), 1u);
}

TEST_F(PresenterTest, NoPageIsKeptForTheUninstallerManualOrSilentRuns) {
    struct Case {
        int32_t role;
        const wchar_t* flag;
    } cases[] = {{kRoleUninstaller, nullptr}, {kRoleInstaller, RuntimeFlags::kManualMode},
                 {kRoleInstaller, RuntimeFlags::kSilent}};
    for (const Case& c : cases) {
        // Each case needs a fresh configurator and view: make() reads the configurator, and the
        // calls vector must start empty.
        configurator = std::make_shared<FakeConfigurator>(c.role);
        if (c.flag) configurator->setFlag(c.flag, L"true");
        view = std::make_shared<RecordingUI>();
        auto presenter = make();
        presenter->setUI(view);
        presenter->run();
        EXPECT_TRUE(view->calls.empty());
        // The sum is one only if exactly one of uninstall and install ran, with nothing rendered.
        EXPECT_EQ(facade->uninstalls + facade->installCount(), 1u);
    }
}

TEST_F(PresenterTest, ARefusedFolderFailsBeforeAnyProgress) {
    validate->answer = false;
    view->whileShown = [&] {
        const size_t before = view->calls.size();
        EXPECT_EQ(nameOfFailure([&] { view->install(pageSettings()); }), L"FOLDER_INVALID");
        // Nothing reaches the view before the refusal, not even the progress bar at 0.
        EXPECT_TRUE(callsFrom(before).empty());
    };
    auto presenter = make();
    presenter->setUI(view);
    presenter->run();
    EXPECT_EQ(validate->runs, 1);
    // The game-running hook never ran, which shows that the folder check comes first and stops the
    // installation.
    EXPECT_EQ(gameRunning->runs, 0);
    EXPECT_EQ(facade->installCount(), 0u);
}

TEST_F(PresenterTest, ManualModeSkipsTheGameRunningCheck) {
    gameRunning->answer = true;
    view->whileShown = [&] {
        InstallSettings automatic = pageSettings();
        // With the hook saying the game is running, an automatic installation fails after exactly
        // one run of the hook.
        EXPECT_EQ(nameOfFailure([&] { view->install(automatic); }), L"GAME_RUNNING");
        EXPECT_EQ(gameRunning->runs, 1);
        InstallSettings manual = pageSettings();
        manual.installFlags[L"manualMode"] = L"true";
        view->install(manual);
    };
    auto presenter = make();
    presenter->setUI(view);
    presenter->run();
    // The manual attempt did not run the hook again, so the count is still the one from the
    // refused attempt.
    EXPECT_EQ(gameRunning->runs, 1);
    ASSERT_EQ(facade->installCount(), 1u);
    EXPECT_EQ(facade->installed[0].installFlags.at(L"manualMode"), L"true");
    EXPECT_EQ(view->count("showProgressBar 0"), 1u);
    EXPECT_EQ(view->count("showResult"), 1u);
}

TEST_F(PresenterTest, ALanguageChangeKeepsWhatThePageSent) {
    TempFolder other;
    view->whileShown = [&] {
        InstallSettings sent = pageSettings();
        sent.language = L"de";
        sent.installPath = other.path();
        sent.modModel = L"cheetah";
        sent.installFlags[L"manualMode"] = L"true";
        sent.installFlags[L"rebuildArchives"] = L"false";
        view->changeLanguage(sent);
        // The settings sent back after the change carry every field the page changed, not the
        // facade's stored values.
        EXPECT_EQ(pageSettings().language, L"de");
        EXPECT_EQ(pageSettings().installPath, other.path());
        EXPECT_EQ(pageSettings().modModel, L"cheetah");
        EXPECT_EQ(pageSettings().installFlags, sent.installFlags);
        // The strings were reloaded for de: FakeFacade builds this label as install- followed by
        // the language.
        EXPECT_EQ(view->stringsLanguage.back(), L"install-de");
        view->install(pageSettings());
    };
    auto presenter = make();
    presenter->setUI(view);
    presenter->run();
    EXPECT_EQ(languageChanged->runs, 1);
    EXPECT_EQ(view->count("prepareLanguageChange"), 1u);
    // The second render is the reload after the change; RecordingUI returns early on it, so the
    // script runs only once.
    EXPECT_EQ(view->count("renderMainWindow"), 2u);
    ASSERT_EQ(facade->installCount(), 1u);
    EXPECT_EQ(facade->installed[0].installPath, other.path());
    EXPECT_EQ(facade->installed[0].modModel, L"cheetah");
}

// The page is a document running scripts: what it sends is checked before a
// hook sees it or anything is written.
TEST_F(PresenterTest, UntrustedPageInputIsRefused) {
    struct Case {
        const char* what;
        std::function<void(InstallSettings&)> change;
    };
    const Case cases[] = {
        {"a model outside the mod's list", [](InstallSettings& s) { s.modModel = L"..\\..\\evil"; }},
        {"a language not offered", [](InstallSettings& s) { s.language = L"xx"; }},
        {"a relative install path", [](InstallSettings& s) { s.installPath = L"games"; }},
        {"an empty install path", [](InstallSettings& s) { s.installPath.clear(); }},
        {"an unknown flag", [](InstallSettings& s) { s.installFlags[L"modID"] = L"other"; }},
        {"a switch that is neither true nor false", [](InstallSettings& s) { s.installFlags[L"manualMode"] = L"True"; }},
        {"a permission the page gives itself", [](InstallSettings& s) { s.installFlags[L"canChangeModModel"] = L"false"; }},
    };
    view->whileShown = [&] {
        for (const Case& c : cases) {
            InstallSettings sent = pageSettings();
            c.change(sent);
            // Both entry points refuse the same input with the same name; the hook counts below
            // show that no hook saw it.
            EXPECT_EQ(nameOfFailure([&] { view->install(sent); }), L"SETTINGS_INVALID") << c.what;
            // A change to a permission flag counts as invalid even though its key is known,
            // because the page may not change permissions.
            EXPECT_EQ(nameOfFailure([&] { view->changeLanguage(sent); }), L"SETTINGS_INVALID") << c.what;
        }
    };
    auto presenter = make();
    presenter->setUI(view);
    presenter->run();
    EXPECT_EQ(validate->runs, 0);
    EXPECT_EQ(languageChanged->runs, 0);
    EXPECT_EQ(facade->installCount(), 0u);
    EXPECT_EQ(view->count("prepareLanguageChange"), 0u);
}

TEST_F(PresenterTest, PermissionsAreEnforcedHere) {
    adjust = [](FakeFacade& f) {
        // Both permissions are withdrawn while canChangeRebuildArchives stays true.
        f.settings.installFlags[L"canChangeModModel"] = L"false";
        f.settings.installFlags[L"canChangeManualMode"] = L"false";
    };
    view->whileShown = [&] {
        InstallSettings otherModel = pageSettings();
        otherModel.modModel = L"cheetah";
        EXPECT_EQ(nameOfFailure([&] { view->install(otherModel); }), L"SETTINGS_INVALID");
        InstallSettings manual = pageSettings();
        manual.installFlags[L"manualMode"] = L"true";
        EXPECT_EQ(nameOfFailure([&] { view->install(manual); }), L"SETTINGS_INVALID");
        // What the player may change still goes through.
        InstallSettings noRebuild = pageSettings();
        noRebuild.installFlags[L"rebuildArchives"] = L"false";
        // Only rebuildArchives differs from the given settings, and that switch is still
        // permitted, so this call must succeed.
        view->install(noRebuild);
    };
    auto presenter = make();
    presenter->setUI(view);
    presenter->run();
    EXPECT_EQ(facade->installCount(), 1u);
}

TEST_F(PresenterTest, ClosingThePageWaitsForTheInstallationAndRefusesASecondAndALanguageChange) {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false, release = false;
    adjust = [&](FakeFacade& f) {
        // Blocks the installation inside the facade: it marks started and waits on the same
        // condition variable until release is set.
        f.onInstall = [&](const InstallSettings&) {
            std::unique_lock lock(mutex);
            started = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
        };
    };
    view->whileShown = [&] {
        view->install(pageSettings());
        {
            std::unique_lock lock(mutex);
            // Waits until the installation is really running, so the next two calls are sure to
            // meet it in progress.
            changed.wait(lock, [&] { return started; });
        }
        EXPECT_EQ(nameOfFailure([&] { view->install(pageSettings()); }), L"INSTALLATION_RUNNING");
        // A language change would load the page again in the middle of it.
        InstallSettings english = pageSettings();
        english.language = L"en";
        EXPECT_EQ(nameOfFailure([&] { view->changeLanguage(english); }), L"INSTALLATION_RUNNING");
        // The player closes the page while the installation runs; it ends a
        // moment later.
        std::thread([&] {
            // The script returns, which closes the page, before this thread sets release about 200
            // ms later; the checks after run() show that run() waited for the installation to end.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            std::lock_guard lock(mutex);
            release = true;
            changed.notify_all();
        }).detach();
    };
    auto presenter = make();
    presenter->setUI(view);
    presenter->run();
    EXPECT_EQ(facade->installCount(), 1u);
    EXPECT_EQ(view->count("showResult"), 1u);
}

// Whatever the installation throws ends on the page, never out of the task.
TEST_F(PresenterTest, TheBackgroundTaskTurnsEveryFailureIntoAnError) {
    struct Case {
        const char* what;
        std::function<void()> fail;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {"the installer's error",
         [] { throw ApplicationException(L"ProxyInstallerException", L"INSTALLER_ERROR", L"Cannot install the mod", L""); },
         L"INSTALLER_ERROR"},
        {"a missing hook", [] { throw std::out_of_range("invalid unordered_map<K, T> key"); }, L"INSTALLATION_TASK_ERROR"},
        {"no memory", [] { throw std::bad_alloc(); }, L"INSTALLATION_TASK_ERROR"},
        {"something else", [] { throw 42; }, L"INSTALLATION_TASK_ERROR"},
    };
    for (const Case& c : cases) {
        // A fresh view for each case, because rendered stays true and whileShown would not run a
        // second time.
        view = std::make_shared<RecordingUI>();
        // c is captured by reference and stays valid for the whole iteration in which the
        // presenter runs.
        adjust = [&](FakeFacade& f) { f.onInstall = [&](const InstallSettings&) { c.fail(); }; };
        view->whileShown = [&] { view->install(pageSettings()); };
        auto presenter = make();
        presenter->setUI(view);
        presenter->run();
        ASSERT_EQ(view->errors.size(), 1u) << c.what;
        // An ApplicationException keeps its own name, while std::out_of_range, std::bad_alloc and
        // a thrown int all become INSTALLATION_TASK_ERROR.
        EXPECT_EQ(view->errors[0].name, c.shown) << c.what;
        EXPECT_EQ(view->count("showResult"), 0u) << c.what;
    }
}

TEST_F(PresenterTest, ErrorsGoToThePageOnlyWhileItIsUp) {
    auto presenter = make();
    presenter->setUI(view);
    const ApplicationException error(L"X", L"SOME_ERROR", L"text", L"");
    // Before run() the page is not shown, so the error goes to the outside sink.
    presenter->handleException(error);
    EXPECT_EQ(outside.size(), 1u);
    EXPECT_TRUE(view->errors.empty());
    view->whileShown = [&] { view->reportError(error); };
    presenter->run();
    // Once the page is up, reportError sends the same error to the page and outside gains nothing.
    EXPECT_EQ(outside.size(), 1u);
    EXPECT_EQ(view->errors.size(), 1u);
}

TEST_F(PresenterTest, InstallerProgressReachesThePage) {
    adjust = [&](FakeFacade& f) {
        f.onInstall = [&f](const InstallSettings&) {
            // progress was set by the presenter before install was called, otherwise this would
            // dereference null.
            f.progress->report(40, L"Installing file: a");
            f.progress->report(100, L"Installation finished");
        };
    };
    view->whileShown = [&] { view->install(pageSettings()); };
    auto presenter = make();
    presenter->setUI(view);
    presenter->run();
    // The 0 comes from the presenter when installation starts; 40 and 100 come from the facade's
    // reports, in order.
    const std::vector<std::string> expected{"showProgressBar 0", "showProgressBar 40", "showProgressBar 100",
                                            "showResult"};
    // Compares only the last four calls, so the calls logged earlier by setUI and rendering do not
    // matter.
    EXPECT_EQ(callsFrom(view->calls.size() - expected.size()), expected);
}

// The command line's values, checked like the page's, for runs without a page.
TEST_F(PresenterTest, SilentRunsTakeTheirSettingsFromTheCommandLine) {
    TempFolder target;
    configurator->setFlag(RuntimeFlags::kSilent, L"true");
    configurator->setFlag(RuntimeFlags::kInstallPath, target.path());
    configurator->setFlag(RuntimeFlags::kModModel, L"cheetah");
    configurator->setFlag(RuntimeFlags::kLanguage, L"ru");
    auto presenter = make();
    // No setUI: a silent run never touches a page.
    presenter->run();
    ASSERT_EQ(facade->installCount(), 1u);
    const InstallSettings& s = facade->installed[0];
    EXPECT_EQ(s.installPath, target.path());
    EXPECT_EQ(s.modModel, L"cheetah");
    EXPECT_EQ(s.language, L"ru");
    // Only what the command line asks for, whatever the last page run stored.
    EXPECT_EQ(s.installFlags.at(L"manualMode"), L"false");
    // rebuildArchives is false even though the facade's stored settings have it true, because only
    // the command line's values count.
    EXPECT_EQ(s.installFlags.at(L"rebuildArchives"), L"false");

    configurator->setFlag(RuntimeFlags::kModModel, L"infernus");
    // make() builds a fresh presenter with the same configurator; a model the facade does not
    // offer throws out of run(), since no page exists to show the error.
    EXPECT_EQ(nameOfFailure([&] { make()->run(); }), L"SETTINGS_INVALID");
}

TEST_F(PresenterTest, ASilentUninstallerReportsARunningGame) {
    configurator = std::make_shared<FakeConfigurator>(kRoleUninstaller);
    configurator->setFlag(RuntimeFlags::kSilent, L"true");
    adjust = [](FakeFacade& f) { f.uninstallOutcome = install::UninstallOutcome::GameRunning; };
    // With no page, the uninstaller's game-running outcome comes out of run() as an exception with
    // this name.
    EXPECT_EQ(nameOfFailure([&] { make()->run(); }), L"UNINSTALL_GAME_RUNNING");
}

}  // namespace
