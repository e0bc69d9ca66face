/*
 * Records everything the presenter sends to the page and answers its other calls from public
 * fields. RecordingUI logs each interface call by name under its mutex and keeps the callbacks the
 * presenter registers, so a test can later call install, changeLanguage or reportError as the page
 * would. FakeFacade serves fixed languages, strings and models, returns its settings field and
 * records each installation. FakeGameData hands out hooks from a map, and FakeConfigurator keeps
 * flags in a map. A test acts from inside whileShown, which RecordingUI runs during the first
 * renderMainWindow call.
 */
#pragma once
// Stand-ins for what the presenter talks to: a view that records every call,
// a facade and game data that answer from fields, a configurator without a
// package.
#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/runtime_configurator.h"
#include "core/i_ui.h"
#include "core/logic_facade.h"
#include "install/game_data.h"

// Page that only records: setters log their name and keep the data, and rendering runs the test's
// script instead of showing anything.
class RecordingUI : public IUI {
public:
    // Every call by name, in order; data setters with what they received.
    std::vector<std::string> calls;
    // One entry per setInstallSettings; the last entry is what the page currently holds and what
    // tests send back.
    std::vector<InstallSettings> settingsReceived;
    std::vector<std::wstring> stringsLanguage;  // "labelInstallButton" of each setTemplateStrings
    std::vector<ApplicationException> errors;
    // Empty until the presenter registers them; calling one before that throws
    // std::bad_function_call.
    SettingsCallback install, changeLanguage;
    ErrorCallback reportError;
    // Set by the first renderMainWindow and never cleared, so whileShown runs at most once per
    // RecordingUI and tests that loop build a fresh view.
    std::atomic<bool> rendered{false};
    // What the page does while it is shown; by default the player closes it.
    std::function<void()> whileShown;

    void setInstallCallback(SettingsCallback callback) override { record("setInstallCallback"); install = std::move(callback); }
    void setChangeLangCallback(SettingsCallback callback) override {
        record("setChangeLangCallback");
        changeLanguage = std::move(callback);
    }
    void setProcessApplicationCallback(ErrorCallback callback) override {
        record("setProcessApplicationCallback");
        reportError = std::move(callback);
    }
    void setTemplateLanguages(std::vector<TemplateLanguage>) override { record("setTemplateLanguages"); }
    void setTemplateImages(TemplateImages) override { record("setTemplateImages"); }
    void setTemplateStrings(TemplateStrings strings) override {
        record("setTemplateStrings");
        std::lock_guard lock(mutex_);
        // Keeps only the install button label, which FakeFacade builds from the language, so each
        // entry shows which language the strings were loaded for.
        stringsLanguage.push_back(strings[L"labelInstallButton"]);
    }
    void setModStrings(ModStrings) override { record("setModStrings"); }
    void setModImages(ModImages) override { record("setModImages"); }
    void setModModels(std::vector<ModModel>) override { record("setModModels"); }
    void setInstallSettings(InstallSettings settings) override {
        record("setInstallSettings");
        std::lock_guard lock(mutex_);
        settingsReceived.push_back(std::move(settings));
    }
    void prepareLanguageChange() override { record("prepareLanguageChange"); }
    void renderMainWindow() override {
        record("renderMainWindow");
        if (rendered) return;  // a reload while the page is up
        rendered = true;
        // The script runs inside this call, so renderMainWindow returns only when the script ends.
        if (whileShown) whileShown();
    }
    bool isRendered() override { return rendered; }
    void renderError(ApplicationException exception) override {
        record("renderError");
        std::lock_guard lock(mutex_);
        errors.push_back(std::move(exception));
    }
    void showProgressBar(int percentage, std::wstring) override { record("showProgressBar " + std::to_string(percentage)); }
    void showResult() override { record("showResult"); }
    void bringToFront() override { record("bringToFront"); }

    // Counts exact matches; progress calls are logged with their percentage, so the name to count
    // is, for example, "showProgressBar 40".
    size_t count(const std::string& call) {
        std::lock_guard lock(mutex_);
        size_t n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }

private:
    // Shares mutex_ with the data setters and count, so calls logged from another thread are not
    // lost.
    void record(std::string call) {
        std::lock_guard lock(mutex_);
        calls.push_back(std::move(call));
    }
    std::mutex mutex_;
};

// Facade whose answers come from its public fields; it never touches files.
class FakeFacade : public ILogicFacade {
public:
    // Starting point for the page: an empty path that make() fills, language en, model admiral,
    // every permission granted and rebuildArchives on.
    InstallSettings settings{L"", L"en", L"admiral",
                             {{L"canChangeModModel", L"true"},
                              {L"canChangeManualMode", L"true"},
                              {L"canChangeRebuildArchives", L"true"},
                              {L"rebuildArchives", L"true"}}};
    // Each name becomes one model, and only admiral gets the last field set to true.
    std::vector<std::wstring> modelNames{L"admiral", L"cheetah"};
    // Runs for each installation; may throw.
    std::function<void(const InstallSettings&)> onInstall;
    std::vector<InstallSettings> installed;
    int uninstalls = 0;
    install::UninstallOutcome uninstallOutcome = install::UninstallOutcome::Uninstalled;

    std::vector<TemplateLanguage> getTemplateLanguages() override { return {{L"ru", L"RU"}, {L"de", L"DE"}, {L"en", L"EN"}}; }
    TemplateStrings getTemplateStrings(std::wstring language) override {
        return {{L"labelInstallButton", L"install-" + language}};
    }
    TemplateImages getTemplateImages() override { return {}; }
    ModImages getModImages() override { return {}; }
    ModStrings getModStrings(std::wstring) override { return {}; }
    std::vector<ModModel> getModModels(std::wstring) override {
        std::vector<ModModel> models;
        for (const auto& name : modelNames) models.push_back({nullptr, name, name, L"", name == L"admiral"});
        return models;
    }
    InstallSettings getInstallSettings() override { return settings; }
    bool install(InstallSettings given) override {
        // onInstall runs before the lock, so a script that blocks does not hold mutex_ and
        // installCount stays callable, and a script that throws leaves installed unchanged.
        if (onInstall) onInstall(given);
        std::lock_guard lock(mutex_);
        installed.push_back(std::move(given));
        return true;
    }
    install::UninstallOutcome uninstall() override {
        // Counts the calls and returns whatever outcome the test put in uninstallOutcome.
        ++uninstalls;
        return uninstallOutcome;
    }
    void setProgress(std::shared_ptr<IShowCompletion> sink) override { progress = std::move(sink); }
    // Null until the presenter calls setProgress, so an onInstall script may report through it
    // only after that.
    std::shared_ptr<IShowCompletion> progress;

    size_t installCount() {
        std::lock_guard lock(mutex_);
        return installed.size();
    }

private:
    std::mutex mutex_;
};

// A hook that answers as told and counts its runs.
class ScriptedHook : public IHook {
public:
    // reply is what every run returns until a test changes answer.
    explicit ScriptedHook(bool reply) : answer(reply) {}
    bool run(HookRecord& record) override {
        ++runs;
        // The path is stored before change runs, so seen holds what the presenter passed in, not
        // what the script altered.
        seen.push_back(record.installPath);
        if (change) change(record);
        return answer;
    }
    bool answer;
    int runs = 0;
    std::vector<std::wstring> seen;
    std::function<void(HookRecord&)> change;
};

// Game data with empty tables; only hooks, languages, alias and executables carry values.
class FakeGameData : public IGameData {
public:
    std::unordered_map<std::wstring, std::shared_ptr<IHook>> hooks;

    // The same three languages that FakeFacade offers, so a language check gives the same answer
    // against either.
    std::vector<TemplateLanguage> languages() override { return {{L"ru", L"RU"}, {L"de", L"DE"}, {L"en", L"EN"}}; }
    TemplateStringTable templateStrings() override { return {}; }
    TemplateImageNames templateImages() override { return {}; }
    std::vector<gamedata::CatalogEntry> modelCatalog() override { return {}; }
    std::unordered_map<std::wstring, gamedata::NamesByLanguage> modelDisplayNames() override { return {}; }
    std::unordered_map<std::wstring, gamedata::NamesByLanguage> groupNames() override { return {}; }
    std::wstring gameAlias() override { return L"gta-san-andreas"; }
    std::vector<std::wstring> gameExecutables() override { return {L"gta_sa.exe"}; }
    // at throws std::out_of_range for a name not in hooks, so every hook the presenter asks for
    // must be registered.
    std::shared_ptr<IHook> findHook(const std::wstring& name) override { return hooks.at(name); }
};

class FakeConfigurator : public IRuntimeConfigurator {
public:
    // Installer role unless a test passes another; flags start empty.
    explicit FakeConfigurator(int32_t role = kRoleInstaller) : role_(role) {}
    int32_t getRole() override { return role_; }
    void setFlag(const std::wstring& key, const std::wstring& value) override { flags_[key] = value; }
    bool hasFlag(const std::wstring& key) override { return flags_.count(key) != 0; }
    // at throws std::out_of_range for a missing key, so callers check hasFlag first.
    std::wstring getFlag(const std::wstring& key) override { return flags_.at(key); }

private:
    int32_t role_;
    std::unordered_map<std::wstring, std::wstring> flags_;
};
