// The view against the engine's own function table: the page's native calls
// as the page makes them, and what reaches the page and the error sink.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cwctype>
#include <map>
#include <stdexcept>
#include <thread>

#include "core/presenter_doubles.h"
#include "engine/engine_value.h"
#include "engine/function_table.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "support/temp_folder.h"
#include "view/sciter_ui.h"

namespace {

using engine::Json;

// The program's files by name, found without regard to case.
class FakeResources : public IWinResStorage {
public:
    // Keys must be stored in lower case: only the looked-up name is lowered, so an entry written
    // with capitals is never found.
    std::map<std::wstring, std::string> files;
    // An absent name throws instead of yielding an empty buffer.
    std::vector<char> LoadFile(const std::wstring& name) override {
        const auto it = files.find(lowered(name));
        if (it == files.end()) throw std::runtime_error("no such resource");
        return {it->second.begin(), it->second.end()};
    }
    bool HasFile(const std::wstring& name) override { return files.count(lowered(name)) > 0; }

private:
    // Lowers each character with std::towlower, which follows the current C locale.
    static std::wstring lowered(std::wstring text) {
        for (auto& c : text) c = static_cast<wchar_t>(std::towlower(c));
        return text;
    }
};

// An image whose data is fixed bytes; with fails set, GetData throws instead, which drives the
// failing-getter test.
class BytesImage : public IImage {
public:
    explicit BytesImage(std::string bytes, bool fails = false) : bytes_(std::move(bytes)), fails_(fails) {}
    bool IsAnimated() override { return false; }
    std::vector<char> GetData() override {
        if (fails_) throw std::runtime_error("the package cannot be read");
        return {bytes_.begin(), bytes_.end()};
    }

private:
    std::string bytes_;
    bool fails_;
};

class SciterUITest : public ::testing::Test {
protected:
    // Builds the view on the engine's function table with empty fakes and serves a minimal
    // installer.html page. Every reported error is routed into errors.
    SciterUITest()
        : api(*engine::functionTable()),
          resources(std::make_shared<FakeResources>()),
          gameData(std::make_shared<FakeGameData>()),
          ui(std::make_shared<SciterUI>(api, resources, gameData, ENGINE_SHOW_NOTHING)) {
        resources->files[L"installer.html"] = "<html><head></head><body>page</body></html>";
        ui->setProcessApplicationCallback([this](ApplicationException error) { errors.push_back(error); });
        InstallSettings settings;
        settings.installPath = L"/games/sa";
        settings.language = L"en";
        settings.modModel = L"admiral";
        // manualMode starts false and canChangeManualMode exists only here, so the Install test
        // can tell an overwritten flag from a kept one.
        settings.installFlags = {{L"manualMode", L"false"}, {L"canChangeManualMode", L"true"}};
        ui->setInstallSettings(settings);
    }

    // closeMainWindow comes before join so the render call running on loop can return; joining
    // first would wait while the window stays open.
    ~SciterUITest() override {
        if (loop.joinable()) {
            ui->closeMainWindow();
            loop.join();
        }
    }

    // Calls view.Name(args...) as the page would; nullopt when the view left
    // it unhandled (an unknown function for the page).
    std::optional<Json> call(const char* name, const std::vector<Json>& args = {}) {
        // Every slot starts undefined so that assignJson writes into a known value.
        std::vector<EngineValue> argv(args.size(), EngineValue{ENGINE_T_UNDEFINED, 0, 0});
        for (size_t i = 0; i < args.size(); ++i) engine::assignJson(argv[i], args[i]);
        EngineScriptingCall scripting{name, argv.data(), static_cast<uint32_t>(argv.size()),
                                      EngineValue{ENGINE_T_UNDEFINED, 0, 0}};
        const bool handled = ui->handleCall(scripting);
        // The result is converted to Json before clearValue runs on it and on the arguments.
        Json result = engine::valueToJson(scripting.result);
        engine::clearValue(scripting.result);
        for (auto& value : argv) engine::clearValue(value);
        // Unhandled calls still have their values converted and cleared above; only what is
        // returned differs.
        if (!handled) return std::nullopt;
        return result;
    }

    // Settings as the page sends them: manualMode true overwrites the fixture's false,
    // rebuildArchives is new, and canChangeManualMode is left out.
    Json pageSettings(const std::string& path) {
        return Json{{"installPath", path},
                    {"language", "en"},
                    {"modModel", "admiral"},
                    {"installFlags", {{"manualMode", "true"}, {"rebuildArchives", "false"}}}};
    }

    // Shows the page on a thread of its own, as start-up does on the main one.
    void showPage() {
        // renderMainWindow keeps this thread busy until closeMainWindow; the destructor joins it.
        loop = std::thread([this] { ui->renderMainWindow(); });
        // Polls up to 500 times at 10 ms, about five seconds, until the page has an address.
        for (int i = 0; i < 500 && ui->pageAddress().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(ui->pageAddress().empty());
    }

    // The page functions the program called, read from the page's event stream.
    std::vector<Json> pageCalls(size_t count) {
        const std::string address = ui->pageAddress();
        const auto slash = address.find('/', 7);
        httplib::Client client(address.substr(0, slash));
        // Five seconds bounds the wait if fewer than count calls arrive.
        client.set_read_timeout(5, 0);
        std::vector<Json> calls;
        std::string buffer;
        client.Get(address.substr(slash) + "events?document=1", [&](const char* data, size_t size) {
            buffer.append(data, size);
            size_t end;
            // Events end with a blank line; a partial event stays in buffer until the rest arrives
            // in a later chunk.
            while ((end = buffer.find("\n\n")) != std::string::npos) {
                const std::string event = buffer.substr(0, end);
                buffer.erase(0, end + 2);
                const auto at = event.find("data: ");
                // Only events named call with a data field are kept; the 6 skips the length of
                // "data: " to reach the JSON.
                if (event.find("event: call") != std::string::npos && at != std::string::npos)
                    calls.push_back(Json::parse(event.substr(at + 6)));
            }
            // Returning false stops the download once count calls are collected.
            return calls.size() < count;
        });
        return calls;
    }

    const EngineFunctionTable& api;
    std::shared_ptr<FakeResources> resources;
    std::shared_ptr<FakeGameData> gameData;
    std::shared_ptr<SciterUI> ui;
    // Filled by the sink set in the constructor, one entry per reported failure.
    std::vector<ApplicationException> errors;
    // Runs renderMainWindow only after showPage; otherwise it is not joinable and the destructor
    // closes nothing.
    std::thread loop;
};

// A function is known only by its exact name with its exact argument count. Anything else is left
// unhandled and reaches neither the callback nor the error sink.
TEST_F(SciterUITest, CallsWithAnotherArgumentCountAreUnknownAndReachNoCallback) {
    int installs = 0;
    ui->setInstallCallback([&](InstallSettings) { ++installs; });
    EXPECT_FALSE(call("Install"));
    EXPECT_FALSE(call("Install", {pageSettings("/a"), pageSettings("/b")}));
    EXPECT_FALSE(call("GetModStrings", {Json(1)}));
    EXPECT_FALSE(call("install", {pageSettings("/a")})) << "names match exactly";
    EXPECT_FALSE(call("NoSuchFunction"));
    EXPECT_EQ(installs, 0);
    EXPECT_TRUE(errors.empty());
}

// Install answers 0 and passes the merged settings to the callback. It also keeps them, so
// GetInstallSettings then shows the new path.
TEST_F(SciterUITest, InstallReadsTheSettingsKeepsThemAndCallsBack) {
    std::optional<InstallSettings> received;
    ui->setInstallCallback([&](InstallSettings settings) { received = settings; });
    const auto answer = call("Install", {pageSettings("/games/other")});
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, Json(0));
    ASSERT_TRUE(received);
    EXPECT_EQ(received->installPath, L"/games/other");
    EXPECT_EQ(received->installFlags.at(L"manualMode"), L"true") << "the page's value overwrites the flag";
    EXPECT_EQ(received->installFlags.at(L"canChangeManualMode"), L"true") << "flags the page left out stay";
    EXPECT_EQ(received->installFlags.at(L"rebuildArchives"), L"false");
    EXPECT_EQ((*call("GetInstallSettings"))["installPath"], "/games/other");
}

// A handled call can still answer undefined, which valueToJson gives as a discarded Json. The
// missing callback is reported once, under the Install code.
TEST_F(SciterUITest, InstallWithoutACallbackIsReportedAndAnswersNothing) {
    const auto answer = call("Install", {pageSettings("/a")});
    ASSERT_TRUE(answer) << "handled";
    EXPECT_TRUE(answer->is_discarded()) << "the page sees undefined";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].name, L"INSTALL_ERROR");
    EXPECT_EQ(errors[0].type, L"SciterUIException");
}

// An ApplicationException thrown by a callback reaches the sink under its own name. Any other
// exception, std::bad_alloc included, is reported under the called function's code: INSTALL_ERROR
// or CHANGE_LANG_ERROR.
TEST_F(SciterUITest, ARefusalKeepsItsOwnCodeAndOtherFailuresBecomeTheViewsCode) {
    struct Case {
        const char* native;
        std::function<void()> fail;
        const wchar_t* code;
    };
    const Case cases[] = {
        {"Install", [] { throw ApplicationException(L"PresenterException", L"GAME_RUNNING", L"running", L""); },
         L"GAME_RUNNING"},
        {"Install", [] { throw std::runtime_error("disk gone"); }, L"INSTALL_ERROR"},
        {"ChangeLang",
         [] { throw ApplicationException(L"PresenterException", L"INSTALLATION_RUNNING", L"busy", L""); },
         L"INSTALLATION_RUNNING"},
        {"ChangeLang", [] { throw std::bad_alloc(); }, L"CHANGE_LANG_ERROR"},
    };
    for (const auto& c : cases) {
        errors.clear();
        // Both callbacks are replaced each round and capture the current case by reference, which
        // stays valid while call runs.
        ui->setInstallCallback([&](InstallSettings) { c.fail(); });
        ui->setChangeLangCallback([&](InstallSettings) { c.fail(); });
        const auto answer = call(c.native, {pageSettings("/a")});
        ASSERT_TRUE(answer);
        EXPECT_TRUE(answer->is_discarded());
        ASSERT_EQ(errors.size(), 1u) << c.native;
        EXPECT_EQ(errors[0].name, c.code);
    }
}

// Each getter hands back what its setter stored, converted to Json. Non-Latin text survives, an
// author's fields map to named keys, and images become binary values.
TEST_F(SciterUITest, GettersGiveThePageItsData) {
    ModStrings strings;
    strings.id = L"admiral-sunset-1";
    strings.name = L"Адмирал «Закат»";
    strings.authors = {{L"Ivan", L"ivan@example.org", L"", L"Model"}, {L"Ana", L"", L"", L""}};
    strings.game = {{L"alias", L"gta-san-andreas"}};
    ui->setModStrings(strings);
    // The bytes include a zero, so a copy that stopped at the first zero byte would fail the
    // comparison below.
    ui->setModImages({std::make_shared<BytesImage>(std::string("\x89PNG\0\1", 6))});
    // ru is offered first, so the key check below shows the getter keeps this order instead of
    // sorting.
    ui->setTemplateLanguages({{L"ru", L"Русский"}, {L"en", L"English"}});

    const Json mod = *call("GetModStrings");
    EXPECT_EQ(mod["name"], "Адмирал «Закат»");
    EXPECT_EQ(mod["authors"].size(), 2u);
    EXPECT_EQ(mod["authors"][0]["email"], "ivan@example.org");
    EXPECT_EQ(mod["game"]["alias"], "gta-san-andreas");
    EXPECT_TRUE(mod["category"].is_object()) << "an empty map is still an object";

    const Json images = *call("GetModImages");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].get_binary(), (std::vector<uint8_t>{0x89, 'P', 'N', 'G', 0, 1})) << "bytes intact";

    const Json languages = *call("GetTemplateLanguages");
    EXPECT_EQ(languages.begin().key(), "ru") << "the offered order";

    EXPECT_EQ(*call("GetModModels"), Json::array()) << "no models: an empty array, and the page hides them";

    // With no models set, the model cannot be changed; either folder chooser value is accepted
    // here.
    const Json settings = *call("GetUISettings");
    EXPECT_EQ(settings["canChangeModModel"], false);
    EXPECT_TRUE(settings["folderChooser"] == "page" || settings["folderChooser"] == "system");
    EXPECT_EQ(settings["site"], "https://www.gearsmithy.net");
    EXPECT_EQ((*call("GetInstallState"))["state"], "idle");
    EXPECT_TRUE(errors.empty());
}

// A getter that throws answers the empty string, not undefined, and reports one error named after
// the getter.
TEST_F(SciterUITest, AFailingGetterAnswersTheEmptyStringAndReports) {
    ui->setModImages({std::make_shared<BytesImage>("", true)});
    EXPECT_EQ(*call("GetModImages"), Json(""));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].name, L"GET_MOD_IMAGES_ERROR");
}

// ListFolders judges a folder through the game's OnChangeInstallPathHook. With no hook registered
// nothing is acceptable; with one, the hook is given the listed path.
TEST_F(SciterUITest, FolderChoicesAreAcceptedOnlyWhereTheGameCheckSays) {
    TempFolder root;
    ASSERT_FALSE(platform::createDirectory(root.file(L"game")));
    const std::string game = platform::wideToUtf8Lossy(root.file(L"game"));
    // Without the check no folder is acceptable.
    Json listing = *call("ListFolders", {pageSettings(game)});
    EXPECT_EQ(listing["acceptable"], false);
    EXPECT_EQ(listing["readable"], true);

    // Built with true, the hook makes the listing acceptable; its seen list records each path it
    // was passed.
    auto hook = std::make_shared<ScriptedHook>(true);
    gameData->hooks[L"OnChangeInstallPathHook"] = hook;
    listing = *call("ListFolders", {pageSettings(platform::wideToUtf8Lossy(root.path()))});
    EXPECT_EQ(listing["acceptable"], true);
    // Only the subfolder's name is listed, not its full path.
    EXPECT_EQ(listing["folders"], Json::array({"game"}));
    EXPECT_EQ(hook->seen, std::vector<std::wstring>{root.path()}) << "the check sees the listed folder";
    // Reading the settings twice gives the same answer, and the listed path never replaces
    // installPath.
    EXPECT_EQ(*call("GetInstallSettings"), *call("GetInstallSettings"));
    EXPECT_EQ((*call("GetInstallSettings"))["installPath"], "/games/sa") << "listing changes no setting";
}

// Each address is refused with false, not left unhandled.
TEST_F(SciterUITest, UnsafeLinksAreNotOpened) {
    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "https://a@b.example"})
        EXPECT_EQ(*call("OpenLink", {Json(url)}), Json(false)) << url;
}

// pageFile serves only the template-files scheme with a plain name that exists among the
// resources. An empty name, a missing file, a parent step, a drive-like prefix, another scheme or
// no scheme are all refused.
TEST_F(SciterUITest, OnlyTheProgramsOwnFilesAreServedToThePage) {
    resources->files[L"app.css"] = "body{}";
    EXPECT_TRUE(ui->pageFile(L"template-files:app.css"));
    EXPECT_TRUE(ui->pageFile(L"template-files:APP.CSS")) << "names are found without regard to case";
    for (const wchar_t* url : {L"template-files:", L"template-files:missing.js", L"template-files:../app.css",
                               L"template-files:c:app.css", L"mod-images:app.css", L"app.css"})
        EXPECT_FALSE(ui->pageFile(url)) << std::wstring(url).size();
}

TEST_F(SciterUITest, ErrorsReachThePageInThePlayersLanguageAndProgressInOrder) {
    // Only GAME_RUNNING has a template text, so the second error falls back to its own message and
    // keeps its info.
    ui->setTemplateStrings({{L"GAME_RUNNING", L"Закройте игру"}});
    EXPECT_FALSE(ui->isRendered()) << "no page yet";
    showPage();
    // The backslash in the path reaches the page unchanged.
    ui->showProgressBar(40, L"models\\gta3.img");
    ui->renderError(ApplicationException(L"PresenterException", L"GAME_RUNNING", L"The game runs", L""));
    ui->renderError(ApplicationException(L"InstallerException", L"OTHER", L"Own text", L"info"));
    ui->showResult();
    // Page calls arrive on the event stream in the order they were made: progress, two errors,
    // then the result.
    const auto calls = pageCalls(4);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0]["name"], "Native.progress");
    EXPECT_EQ(calls[0]["args"], Json::array({40, "models\\gta3.img"}));
    EXPECT_EQ(calls[1]["args"][0]["text"], "Закройте игру") << "a code with a template text shows that text";
    EXPECT_EQ(calls[2]["args"][0]["text"], "Own text");
    EXPECT_EQ(calls[2]["args"][0]["info"], "info");
    EXPECT_EQ(calls[3]["name"], "Native.result");
    // Showing the result moves the install state from idle to result.
    EXPECT_EQ((*call("GetInstallState"))["state"], "result");
    EXPECT_TRUE(errors.empty()) << "showing never reports through the sink";
}

// Calling renderMainWindow again from the test thread, while loop is still rendering, must return
// and keep the same page address.
TEST_F(SciterUITest, ASecondRenderReloadsThePageWithoutASecondWindow) {
    showPage();
    const std::string address = ui->pageAddress();
    ui->renderMainWindow();  // as a language change does, on the loop's own thread in the program
    EXPECT_EQ(ui->pageAddress(), address);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
