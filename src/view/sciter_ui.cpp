/*
 * Runs the installer's page in a window of the HTML engine and answers the page's calls into the
 * program. The setters store what the installer hands over. The page later pulls that data through
 * the native functions listed in kNatives, which handleCall turns into PageValue maps and arrays.
 * The page pushes settings back through Install, ChangeLang and the folder functions. The program
 * pushes errors, progress and the result to the page through callPage, and also keeps the stage
 * and progress under mutex_ so a reloaded page can ask for them again. Failures while storing or
 * answering go to the error sink; failures while showing go back to the caller.
 */
#include "view/sciter_ui.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <string_view>

#include "core/hook_calls.h"
#include "errors/help_link.h"
#include "platform/desktop.h"
#include "platform/file_system.h"
#include "platform/folder_dialog.h"
#include "platform/text_encoding.h"
#include "view/folder_listing.h"
#include "view/page_links.h"
#include "view/page_value.h"

using view::PageValue;

namespace {

constexpr int kWindowWidth = 1000;
constexpr int kWindowHeight = 600;
// Prefix of the addresses the page uses for the program's own files, which pageFile serves.
constexpr std::wstring_view kFileScheme = L"template-files:";
constexpr wchar_t kPage[] = L"installer.html";

// Every view error carries the type "SciterUIException" and an empty info.
ApplicationException viewFailure(const wchar_t* code, const wchar_t* message, const std::wstring& reason = {}) {
    return ApplicationException(L"SciterUIException", code, message, L"", reason);
}

std::wstring reasonOf(const std::exception& error) { return platform::utf8ToWideLossy(error.what()); }

// Runs `show`; any other failure than the view's own becomes the view's error
// of this code, thrown back to the caller.
template <class Show>
void showOnPage(const wchar_t* code, const wchar_t* message, Show&& show) {
    try {
        show();
    } catch (const ApplicationException&) {
        // An error that is already an ApplicationException keeps its own code and text.
        throw;
    } catch (const std::exception& error) {
        throw viewFailure(code, message, reasonOf(error));
    }
}

PageValue stringMap(const EngineFunctionTable& api, const std::unordered_map<std::wstring, std::wstring>& entries) {
    // The page sees the members in the same order on every run.
    std::map<std::wstring, std::wstring> sorted(entries.begin(), entries.end());
    PageValue map = PageValue::emptyMap(api);
    for (const auto& [key, text] : sorted) map.set(key, PageValue::string(api, text));
    return map;
}

// A missing image becomes an empty byte array, so the page's list keeps its positions.
std::vector<char> imageBytes(const std::shared_ptr<IImage>& image) {
    return image ? image->GetData() : std::vector<char>();
}

const char* stageName(SciterUI::Stage stage) {
    switch (stage) {
        case SciterUI::Stage::Progress: return "progress";
        case SciterUI::Stage::Result: return "result";
        case SciterUI::Stage::Idle: break;
    }
    // Idle, and any value outside the enum, both give "idle".
    return "idle";
}

}  // namespace

SciterUI::SciterUI(const EngineFunctionTable& api, std::shared_ptr<IWinResStorage> resources,
                   std::shared_ptr<IGameData> gameData, uint32_t show)
    : api_(api), resources_(std::move(resources)), gameData_(std::move(gameData)), show_(show) {}

SciterUI::~SciterUI() {
    // Only a window that was actually created is destroyed.
    if (window_) api_.SciterDestroyWindow(window_);
}

void SciterUI::report(const wchar_t* code, const wchar_t* message, const std::wstring& reason) {
    // With no sink set, the failure is dropped.
    if (!processApplicationCallback_) return;
    try {
        processApplicationCallback_(viewFailure(code, message, reason));
    } catch (...) {
        // The sink is the last place a failure can go.
    }
}

// Each setter copies; a failure (memory) goes to the error sink.
void SciterUI::store(const wchar_t* code, const wchar_t* message, const std::function<void()>& copy) {
    try {
        // Only std::exception is caught here, and it goes to the sink, so a setter never throws
        // one back to the installer.
        copy();
    } catch (const std::exception& error) {
        report(code, message, reasonOf(error));
    }
}

void SciterUI::setInstallCallback(SettingsCallback callback) {
    store(L"SET_INSTALL_CALLBACK_ERROR", L"Cannot set the installation callback",
          [&] { installCallback_ = std::move(callback); });
}

void SciterUI::setChangeLangCallback(SettingsCallback callback) {
    store(L"SET_CHANGE_LANG_CALLBACK_ERROR", L"Cannot set the changing language callback",
          [&] { changeLangCallback_ = std::move(callback); });
}

void SciterUI::setProcessApplicationCallback(ErrorCallback callback) {
    store(L"SET_PROCESS_APPLICATION_CALLBACK_ERROR", L"Cannot set the process application callback",
          [&] { processApplicationCallback_ = std::move(callback); });
}

void SciterUI::setTemplateLanguages(std::vector<TemplateLanguage> languages) {
    store(L"SET_TEMPLATE_LANGUAGES_ERROR", L"Cannot set template languages",
          [&] { templateLanguages_ = std::move(languages); });
}

void SciterUI::setTemplateImages(TemplateImages images) {
    store(L"SET_TEMPLATE_IMAGES_ERROR", L"Cannot set template images", [&] { templateImages_ = std::move(images); });
}

void SciterUI::setTemplateStrings(TemplateStrings strings) {
    store(L"SET_TEMPLATE_STRINGS_ERROR", L"Cannot set template strings", [&] {
        // templateStrings_ is the only field these setters write under mutex_. renderError and
        // GetTemplateStrings read it under the same lock.
        std::lock_guard lock(mutex_);
        templateStrings_ = std::move(strings);
    });
}

void SciterUI::setModStrings(ModStrings strings) {
    store(L"SET_MOD_STRINGS_ERROR", L"Cannot set mod strings", [&] { modStrings_ = std::move(strings); });
}

void SciterUI::setModImages(ModImages images) {
    store(L"SET_MOD_IMAGES_ERROR", L"Cannot set mod images", [&] { modImages_ = std::move(images); });
}

void SciterUI::setModModels(std::vector<ModModel> models) {
    store(L"SET_MOD_MODELS_ERROR", L"Cannot set mod models", [&] { modModels_ = std::move(models); });
}

void SciterUI::setInstallSettings(InstallSettings settings) {
    store(L"SET_INSTALL_SETTINGS_ERROR", L"Cannot set install settings",
          [&] { installSettings_ = std::move(settings); });
}

void SciterUI::prepareLanguageChange() {}

void SciterUI::renderMainWindow() {
    // Stays false while the page loads, so isRendered answers false in the meantime.
    rendered_ = false;
    try {
        if (window_) {
            // A language change: the page loads again and asks for everything anew.
            loadDocument();
            rendered_ = true;
            return;
        }
        // On the first call the window is created with the stored show flag at a fixed 1000 by 600
        // size.
        window_ = api_.SciterCreateWindow(show_, kWindowWidth, kWindowHeight);
        if (!window_) throw std::runtime_error("the page's server could not start");
        // Both handlers get this object as their parameter and cast it back. The object therefore
        // has to outlive the window, and the destructor destroys the window.
        api_.SciterWindowAttachEventHandler(window_, &SciterUI::onEngineEvent, this, ENGINE_HANDLE_ALL);
        api_.SciterSetCallback(window_, &SciterUI::onLoadData, this);
        loadDocument();
        rendered_ = true;
        // rendered_ is already set before the loop starts, so calls made while it runs see the
        // page as rendered.
        api_.SciterRunLoop(window_);
    } catch (const std::exception& error) {
        report(L"RENDER_MAIN_WINDOW_ERROR", L"Cannot render the main window", reasonOf(error));
    }
    // Set even after a failure, so isRendered then decides only by window_ and the page's
    // connection.
    rendered_ = true;
}

void SciterUI::loadDocument() {
    try {
        // A missing resource or a refused page is reported, not thrown, so renderMainWindow still
        // goes on to mark the page rendered.
        const auto html = resources_->LoadFile(kPage);
        if (!api_.SciterLoadHtml(window_, reinterpret_cast<const uint8_t*>(html.data()),
                                 static_cast<uint32_t>(html.size()), L""))
            throw std::runtime_error("the engine refused the page");
    } catch (const std::exception& error) {
        report(L"LOAD_HTML_ERROR", L"Cannot load html", reasonOf(error));
    }
}

void SciterUI::closeMainWindow() {
    if (window_) api_.SciterCloseWindow(window_);
}

std::string SciterUI::pageAddress() const {
    // Empty when there is no window or the engine gives no URL.
    const char* url = window_ ? api_.SciterWindowUrl(window_) : nullptr;
    return url ? url : "";
}

bool SciterUI::isRendered() {
    // An error for a page that is not there goes to a message box instead.
    return rendered_ && window_ && api_.SciterPageConnected(window_);
}

// Showing an error, progress or the result never reports through the error
// sink: the sink shows errors here. A failure goes back to the caller, which
// shows it another way.
void SciterUI::callPage(const char* name, std::vector<EngineValue> arguments) {
    // Thrown as the view's own error, so showOnPage passes it on unchanged.
    if (!window_) throw viewFailure(L"RENDER_ERROR", L"The page is not shown");
    // The arguments are raw copies of values that the caller's PageValues still own and will
    // clear. The null result pointer means the page's return value is not read.
    const int sent = api_.SciterCall(window_, name, static_cast<uint32_t>(arguments.size()), arguments.data(), nullptr);
    if (!sent) throw std::runtime_error(std::string("the page could not be called: ") + name);
}

void SciterUI::renderError(ApplicationException exception) {
    showOnPage(L"RENDER_ERROR", L"Cannot render an error", [&] {
        {
            std::lock_guard lock(mutex_);
            // An error whose name is a template-string key takes that key's translated text. For
            // example, the name "GAME_RUNNING" gets the current language's message.
            if (auto it = templateStrings_.find(exception.name); it != templateStrings_.end())
                exception.text = it->second;
            // An error ends a running progress, so GetInstallState stops reporting progress. A
            // result that is already shown stays.
            if (stage_ == Stage::Progress) stage_ = Stage::Idle;
        }
        PageValue data = PageValue::emptyMap(api_);
        data.set(L"type", PageValue::string(api_, exception.type));
        data.set(L"name", PageValue::string(api_, exception.name));
        data.set(L"text", PageValue::string(api_, exception.text));
        std::wstring info = exception.info;
        // The reason is appended in brackets. Info "a" with reason "b" gives "a (b)"; empty info
        // gives "(b)".
        if (!exception.reason.empty()) info += (info.empty() ? L"" : L" ") + (L"(" + exception.reason + L")");
        data.set(L"info", PageValue::string(api_, info));
        callPage("Native.exception", {data.raw()});
    });
}

void SciterUI::showProgressBar(int percentage, std::wstring text) {
    showOnPage(L"SHOW_PROGRESS_BAR_ERROR", L"Cannot show a progress bar", [&] {
        // Out-of-range values are clamped before being stored or sent: 150 becomes 100 and -5
        // becomes 0.
        percentage = std::clamp(percentage, 0, 100);
        {
            std::lock_guard lock(mutex_);
            // Kept so that a page which loads again can ask GetInstallState and resume the bar.
            stage_ = Stage::Progress;
            percentage_ = percentage;
            progressText_ = text;
        }
        const PageValue number = PageValue::integer(api_, percentage);
        const PageValue words = PageValue::string(api_, text);
        callPage("Native.progress", {number.raw(), words.raw()});
    });
}

void SciterUI::showResult() {
    showOnPage(L"SHOW_RESULT_ERROR", L"Cannot show the result", [&] {
        {
            std::lock_guard lock(mutex_);
            stage_ = Stage::Result;
            // The result reports 100 percent, whatever the bar showed last.
            percentage_ = 100;
        }
        callPage("Native.result", {});
    });
}

void SciterUI::bringToFront() {
    if (!window_) return;
    // The window is shown even when the page call that follows fails.
    api_.SciterShowWindow(window_);
    try {
        callPage("Native.comeForward", {});
    } catch (...) {
        // Coming forward is a courtesy; the page goes on as it was.
    }
}

std::shared_ptr<std::vector<char>> SciterUI::pageFile(const std::wstring& url) {
    // Needs the scheme plus at least one character after it, so "template-files:logo.png" names
    // "logo.png". The bare prefix, or any other scheme, gives null and onLoadData sends nothing.
    if (url.size() <= kFileScheme.size() || url.compare(0, kFileScheme.size(), kFileScheme) != 0) return nullptr;
    const std::wstring name = url.substr(kFileScheme.size());
    // Only the program's own files by their plain names.
    if (name.find_first_of(L"/\\:") != std::wstring::npos || !resources_->HasFile(name)) return nullptr;
    return std::make_shared<std::vector<char>>(resources_->LoadFile(name));
}

uint32_t ENGINE_CALL SciterUI::onLoadData(EngineLoadData* notification, void* parameter) {
    // Any other notification, or one without an address, is ignored. Every path returns 0.
    if (!notification || notification->code != ENGINE_NOTIFY_LOAD_DATA || !notification->uri) return 0;
    // parameter is this object, as registered with SciterSetCallback.
    auto* self = static_cast<SciterUI*>(parameter);
    try {
        if (const auto bytes = self->pageFile(notification->uri))
            self->api_.SciterDataReady(notification->window, notification->uri,
                                       reinterpret_cast<const uint8_t*>(bytes->data()),
                                       static_cast<uint32_t>(bytes->size()));
    } catch (...) {
        // Left to the engine, which answers that there is no such file.
    }
    return 0;
}

int ENGINE_CALL SciterUI::onEngineEvent(void* tag, void*, uint32_t group, void* parameters) {
    // Only scripting method calls are handled. A return of 1 tells the engine the call was
    // answered.
    if (group != ENGINE_HANDLE_SCRIPTING_METHOD_CALL || !parameters) return 0;
    return static_cast<SciterUI*>(tag)->handleCall(*static_cast<EngineScriptingCall*>(parameters)) ? 1 : 0;
}

namespace {

// One native function the page may call. Both its name and its argument count must match; code and
// message name the view error reported when it fails.
struct NativeFunction {
    const char* name;
    uint32_t argc;
    const wchar_t* code;
    const wchar_t* message;
    bool getter;  // a failing getter answers the empty string, the others nothing
};

// handleCall answers only the names in this table; anything else returns false.
const NativeFunction kNatives[] = {
    {"GetModStrings", 0, L"GET_MOD_STRINGS_ERROR", L"Cannot get mod strings", true},
    {"GetModImages", 0, L"GET_MOD_IMAGES_ERROR", L"Cannot get mod images", true},
    {"GetInstallSettings", 0, L"GET_INSTALL_SETTINGS_ERROR", L"Cannot get install settings", true},
    {"GetTemplateLanguages", 0, L"GET_TEMPLATE_LANGUAGES_ERROR", L"Cannot get template languages", true},
    {"GetTemplateImages", 0, L"GET_TEMPLATE_IMAGES_ERROR", L"Cannot get template images", true},
    {"GetTemplateStrings", 0, L"GET_TEMPLATE_STRINGS_ERROR", L"Cannot get template strings", true},
    {"GetModModels", 0, L"GET_MOD_MODELS_ERROR", L"Cannot get mod models", true},
    {"GetUISettings", 0, L"GET_UI_SETTINGS_ERROR", L"Cannot get ui settings", true},
    {"GetInstallState", 0, L"GET_INSTALL_STATE_ERROR", L"Cannot get the installation's state", true},
    {"Install", 1, L"INSTALL_ERROR", L"Cannot install the mod", false},
    {"ChangeLang", 1, L"CHANGE_LANG_ERROR", L"Cannot change the language", false},
    {"SelectInstallationFolder", 1, L"SELECT_INSTALLATION_FOLDER_ERROR", L"Cannot select the installation folder",
     false},
    {"ListFolders", 1, L"LIST_FOLDERS_ERROR", L"Cannot list the folders", false},
    {"OpenLink", 1, L"OPEN_LINK_ERROR", L"Cannot open the link", false},
};

}  // namespace

bool SciterUI::handleCall(EngineScriptingCall& call) {
    // false lets the engine treat the call as not handled here.
    if (!call.name) return false;
    const NativeFunction* native = nullptr;
    // Names in the table are unique, so at most one entry matches. The same name with a different
    // argument count matches none.
    for (const auto& candidate : kNatives)
        if (std::strcmp(candidate.name, call.name) == 0 && candidate.argc == call.argc) native = &candidate;
    if (!native) return false;
    const std::string_view name = native->name;
    const auto& api = api_;
    try {
        // Starts as an empty value, and each branch replaces it.
        PageValue result(api);
        if (name == "GetModStrings") {
            result = PageValue::emptyMap(api);
            const auto& m = modStrings_;
            // Seven text members go out under fixed keys. Authors become an array of maps, and
            // game and category become sorted string maps.
            for (const auto& [key, text] : {std::pair<const wchar_t*, const std::wstring*>{L"id", &m.id},
                                            {L"domain", &m.domain}, {L"user", &m.user}, {L"alias", &m.alias},
                                            {L"name", &m.name}, {L"text", &m.text}, {L"published", &m.published}})
                result.set(key, PageValue::string(api, *text));
            PageValue authors = PageValue::emptyArray(api);
            for (const Author& author : m.authors) {
                PageValue entry = PageValue::emptyMap(api);
                entry.set(L"name", PageValue::string(api, author.name));
                entry.set(L"email", PageValue::string(api, author.email));
                entry.set(L"www", PageValue::string(api, author.www));
                entry.set(L"role", PageValue::string(api, author.role));
                authors.append(entry);
            }
            result.set(L"authors", authors);
            result.set(L"game", stringMap(api, m.game));
            result.set(L"category", stringMap(api, m.category));
        } else if (name == "GetModImages") {
            result = PageValue::emptyArray(api);
            for (const auto& image : modImages_) result.append(PageValue::bytes(api, imageBytes(image)));
        } else if (name == "GetInstallSettings") {
            result = PageValue::emptyMap(api);
            result.set(L"installPath", PageValue::string(api, installSettings_.installPath));
            result.set(L"language", PageValue::string(api, installSettings_.language));
            result.set(L"modModel", PageValue::string(api, installSettings_.modModel));
            result.set(L"installFlags", stringMap(api, installSettings_.installFlags));
        } else if (name == "GetTemplateLanguages") {
            result = PageValue::emptyMap(api);
            for (const auto& language : templateLanguages_)
                result.set(language.code, PageValue::string(api, language.label));
        } else if (name == "GetTemplateImages") {
            // Copied into a std::map so the page sees the keys in the same order on every run.
            std::map<std::wstring, std::shared_ptr<IImage>> sorted(templateImages_.begin(), templateImages_.end());
            result = PageValue::emptyMap(api);
            for (const auto& [key, image] : sorted) result.set(key, PageValue::bytes(api, imageBytes(image)));
        } else if (name == "GetTemplateStrings") {
            // The lock is held while the map is built, because setTemplateStrings and renderError
            // take the same lock.
            std::lock_guard lock(mutex_);
            result = stringMap(api, templateStrings_);
        } else if (name == "GetModModels") {
            result = PageValue::emptyArray(api);
            for (const ModModel& model : modModels_) {
                PageValue entry = PageValue::emptyMap(api);
                entry.set(L"image", PageValue::bytes(api, imageBytes(model.image)));
                entry.set(L"name", PageValue::string(api, model.name));
                entry.set(L"label", PageValue::string(api, model.label));
                entry.set(L"tag", PageValue::string(api, model.tagLabel));
                entry.set(L"isDefault", PageValue::boolean(api, model.isDefault));
                result.append(entry);
            }
        } else if (name == "GetUISettings") {
            result = PageValue::emptyMap(api);
            result.set(L"canChangeModModel", PageValue::boolean(api, canChangeModModel_));
            result.set(L"canChangeRebuildArchives", PageValue::boolean(api, canChangeRebuildArchives_));
            result.set(L"canChangeManualMode", PageValue::boolean(api, canChangeManualMode_));
            // Windows has a folder dialog of its own; elsewhere the page draws one.
            result.set(L"folderChooser",
                       PageValue::string(api, platform::hasFolderDialog() ? L"system" : L"page"));
            // Given over https here, while template texts fill {site} with http.
            result.set(L"site", PageValue::string(api, std::wstring(L"https://") + kPublisherHost));
        } else if (name == "GetInstallState") {
            std::lock_guard lock(mutex_);
            result = PageValue::emptyMap(api);
            // Stage, percentage and text are read under one lock, so the three agree with each
            // other.
            result.set(L"state", PageValue::string(api, platform::utf8ToWideLossy(stageName(stage_))));
            result.set(L"percentage", PageValue::integer(api, percentage_));
            result.set(L"text", PageValue::string(api, progressText_));
        } else if (name == "Install" || name == "ChangeLang") {
            // The page's object is read onto a copy of the stored settings, so members it leaves
            // out keep their stored values. A malformed object throws before the copy is stored,
            // which leaves installSettings_ unchanged.
            InstallSettings settings = installSettings_;
            view::readSettings(api, call.argv[0], settings);
            installSettings_ = settings;
            // The settings are already stored by now, so they stay even when no callback was set
            // and this throws.
            const auto& callback = name == "Install" ? installCallback_ : changeLangCallback_;
            if (!callback) throw std::logic_error("no callback was set");
            callback(std::move(settings));
            // 0 tells the page the call went through; failures are reported instead.
            result = PageValue::integer(api, 0);
        } else if (name == "SelectInstallationFolder") {
            // Here the page's settings only shape the hook's candidate and are not stored.
            InstallSettings settings = installSettings_;
            view::readSettings(api, call.argv[0], settings);
            const auto chosen = platform::chooseFolder([this, &settings](const std::wstring& folder) {
                InstallSettings candidate = settings;
                candidate.installPath = folder;
                // A folder counts as acceptable only when the hook answers true. When runHookIfAny
                // gives no value, the folder counts as not acceptable.
                return runHookIfAny(*gameData_, L"OnChangeInstallPathHook", candidate).value_or(false);
            });
            // Empty text when no folder was chosen.
            result = PageValue::string(api, chosen.value_or(L""));
        } else if (name == "ListFolders") {
            InstallSettings settings = installSettings_;
            view::readSettings(api, call.argv[0], settings);
            // The installPath the page sent is the folder to list. An empty path gives the
            // starting list of roots and home.
            const auto listing = view::listFolders(settings.installPath);
            bool acceptable = false;
            // The hook runs only for a real folder that could be read, so the starting list and an
            // unreadable folder are never acceptable.
            if (!listing.path.empty() && listing.readable) {
                InstallSettings candidate = settings;
                candidate.installPath = listing.path;
                acceptable = runHookIfAny(*gameData_, L"OnChangeInstallPathHook", candidate).value_or(false);
            }
            result = PageValue::emptyMap(api);
            result.set(L"path", PageValue::string(api, listing.path));
            result.set(L"parent", PageValue::string(api, listing.parent));
            PageValue folders = PageValue::emptyArray(api);
            for (const auto& folder : listing.names) folders.append(PageValue::string(api, folder));
            result.set(L"folders", folders);
            result.set(L"separator", PageValue::string(api, std::wstring(1, platform::preferredSeparator())));
            result.set(L"acceptable", PageValue::boolean(api, acceptable));
            result.set(L"readable", PageValue::boolean(api, listing.readable));
        } else if (name == "OpenLink") {
            // Null or undefined arrive as empty text, which isOpenableLink refuses.
            const std::wstring url = view::textOf(api, call.argv[0]);
            const bool open = view::isOpenableLink(url);
            if (open) platform::openLink(url);
            // The page learns whether the link was actually opened.
            result = PageValue::boolean(api, open);
        }
        // Hands the answer to the engine's result slot; result is empty afterwards and its
        // destructor clears nothing.
        result.moveTo(call.result);
    } catch (const ApplicationException& refusal) {
        // A refusal the system names (a running game, a wrong folder) keeps
        // its own code, so the page shows its own text.
        if (native->getter) {
            // A getter still answers the empty string, so the page always gets a value. The
            // refusal's own text becomes the reason of a view error with the getter's code.
            report(native->code, native->message, refusal.text);
            PageValue::string(api, L"").moveTo(call.result);
        } else if (processApplicationCallback_) {
            try {
                // Other calls pass the refusal unchanged to the sink, and the sink's own failures
                // are swallowed.
                processApplicationCallback_(refusal);
            } catch (...) {
            }
        }
    } catch (const std::exception& error) {
        // Any other failure becomes this function's view error. Only getters answer, with the
        // empty string.
        report(native->code, native->message, reasonOf(error));
        if (native->getter) PageValue::string(api, L"").moveTo(call.result);
    }
    // True even after a failure, because the call was recognised and was either answered or
    // reported.
    return true;
}
