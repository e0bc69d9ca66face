/*
 * Drives one run of the installer or uninstaller. Settings come from the facade and command-line
 * flags override them. setUI fills the page and wires its callbacks back to install,
 * changeLanguage and handleException. Everything the page sends passes checkSettings and the
 * game's hooks before the facade sees it. With a page, the installation runs on work_ while
 * installing_ refuses overlapping requests, and progress and failures flow back to the view;
 * without a page, install runs on the calling thread and its errors reach run's caller.
 */
#include "core/presenter.h"

#include <algorithm>

#include "core/hook_calls.h"
#include "core/settings_check.h"
#include "platform/text_encoding.h"

namespace {

// The installer's progress reports, as the page's progress bar.
class ViewProgress : public IShowCompletion {
public:
    // The view is held weakly, so a report that arrives after the view is released does nothing.
    explicit ViewProgress(std::weak_ptr<IUI> view) : view_(std::move(view)) {}
    void report(unsigned percentage, const std::wstring& text) override {
        // The percentage is clamped before the cast, so a report of 130 shows as 100.
        if (const auto view = view_.lock()) view->showProgressBar(static_cast<int>(std::min(percentage, 100u)), text);
    }

private:
    std::weak_ptr<IUI> view_;
};

// Wraps a failure that is not an ApplicationException so the page can show it, with the failure's
// own text as the last field.
ApplicationException taskFailure(const std::wstring& reason) {
    return ApplicationException(L"PresenterException", L"INSTALLATION_TASK_ERROR", L"Cannot install the mod", L"",
                                reason);
}

}  // namespace

Presenter::Presenter(std::unique_ptr<ILogicFacade> facade, std::shared_ptr<IRuntimeConfigurator> configurator,
                     OutsideReport reportOutsidePage, std::shared_ptr<IGameData> gameData)
    : facade_(std::move(facade)),
      configurator_(std::move(configurator)),
      reportOutsidePage_(std::move(reportOutsidePage)),
      gameData_(std::move(gameData)) {}

// The wait comes first because the background task uses facade_ and view_; the resets then release
// those three while gameData_ and reportOutsidePage_ are still alive.
Presenter::~Presenter() {
    work_.waitForAll();
    configurator_.reset();
    facade_.reset();
    view_.reset();
}

// The page shows only in the installer role, and only when neither the manual-mode flag nor the
// silent flag is set.
bool Presenter::showsPage() {
    return !configurator_->hasFlag(RuntimeFlags::kManualMode) && !configurator_->hasFlag(RuntimeFlags::kSilent) &&
           configurator_->getRole() == kRoleInstaller;
}

// The command line wins over the loaded settings, but each value changes only when its flag is
// present.
void Presenter::applyRuntimeFlags(InstallSettings& settings) {
    auto& flags = settings.installFlags;
    if (configurator_->hasFlag(RuntimeFlags::kInstallPath))
        settings.installPath = configurator_->getFlag(RuntimeFlags::kInstallPath);
    if (configurator_->hasFlag(RuntimeFlags::kModModel)) settings.modModel = configurator_->getFlag(RuntimeFlags::kModModel);
    if (configurator_->hasFlag(RuntimeFlags::kLanguage)) settings.language = configurator_->getFlag(RuntimeFlags::kLanguage);
    // Outside silent runs these switches can only be turned on here; an absent flag keeps the
    // value that was loaded.
    if (configurator_->hasFlag(RuntimeFlags::kManualMode)) flags[L"manualMode"] = kTrue;
    if (configurator_->hasFlag(RuntimeFlags::kRebuildArchives)) flags[L"rebuildArchives"] = kTrue;
    if (configurator_->hasFlag(RuntimeFlags::kSilent)) {
        // A silent run does what its command line says, not what the last
        // run with the page left in the registry.
        flags[L"manualMode"] = configurator_->hasFlag(RuntimeFlags::kManualMode) ? kTrue : kFalse;
        flags[L"rebuildArchives"] = configurator_->hasFlag(RuntimeFlags::kRebuildArchives) ? kTrue : kFalse;
    }
}

void Presenter::loadSettings() {
    settings_ = facade_->getInstallSettings();
    // defaultModel_ is taken before the flags apply, so a model named on the command line must
    // still be one the mod offers.
    defaultModel_ = settings_.modModel;
    applyRuntimeFlags(settings_);
    // With this set, setUI loads only once; run's path without a page loads again regardless.
    settingsLoaded_ = true;
}

void Presenter::checkFromOutside(const InstallSettings& settings) {
    SettingsRules rules;
    // rules.current is what the permission and unchanged-choice checks compare against.
    for (const ModModel& model : facade_->getModModels(L"en")) rules.models.push_back(model.name);
    rules.models.push_back(defaultModel_);
    for (const TemplateLanguage& language : facade_->getTemplateLanguages()) rules.languages.push_back(language.code);
    rules.current = settings_;
    checkSettings(settings, rules);
}

void Presenter::setUI(std::shared_ptr<IUI> view) {
    // With a null view or no page, view_ stays null, so run later installs without a page.
    if (!view || !showsPage()) return;
    view_ = std::move(view);
    // The callbacks first: a failing setter below reports through them.
    view_->setInstallCallback([this](InstallSettings settings) { install(std::move(settings)); });
    view_->setChangeLangCallback([this](InstallSettings settings) { changeLanguage(std::move(settings)); });
    view_->setProcessApplicationCallback([this](ApplicationException exception) { handleException(std::move(exception)); });
    // When changeLanguage calls this again, settings_ already holds the page's new choices, and
    // loading now would overwrite them with the stored ones.
    if (!settingsLoaded_) loadSettings();
    // One language is chosen before anything is fetched, so every string set the view gets matches
    // it.
    const std::wstring language = settings_.language;
    auto languages = facade_->getTemplateLanguages();
    auto templateImages = facade_->getTemplateImages();
    auto templateStrings = facade_->getTemplateStrings(language);
    auto modStrings = facade_->getModStrings(language);
    auto modImages = facade_->getModImages();
    view_->setTemplateLanguages(std::move(languages));
    view_->setTemplateImages(std::move(templateImages));
    view_->setTemplateStrings(std::move(templateStrings));
    view_->setModStrings(std::move(modStrings));
    view_->setModImages(std::move(modImages));
    auto models = facade_->getModModels(language);
    // setModModels is skipped when the mod offers no models.
    if (!models.empty()) view_->setModModels(std::move(models));
    view_->setInstallSettings(settings_);
    // The progress reporter holds the view only weakly.
    facade_->setProgress(std::make_shared<ViewProgress>(view_));
}

void Presenter::run() {
    // Every role other than installer uninstalls. A running game is an error only in silent runs;
    // otherwise run returns normally.
    if (configurator_->getRole() != kRoleInstaller) {
        const auto outcome = facade_->uninstall();
        if (outcome == install::UninstallOutcome::GameRunning && configurator_->hasFlag(RuntimeFlags::kSilent))
            throw ApplicationException(L"PresenterException", L"UNINSTALL_GAME_RUNNING",
                                       L"Cannot uninstall the mod when the game is running", L"");
        return;
    }
    if (view_) {
        view_->renderMainWindow();
        // A closed page still lets a running installation finish.
        waitForInstallation();
        return;
    }
    // Without a page the settings are loaded fresh and installed on this thread, so any failure
    // reaches run's caller.
    loadSettings();
    install(settings_);
}

// The order is: refuse overlap, check allowed values, let the validate hook rewrite the settings,
// then check for a running game.
void Presenter::install(InstallSettings settings) {
    if (installing_)
        throw ApplicationException(L"PresenterException", L"INSTALLATION_RUNNING",
                                   L"Cannot start an installation while another one runs", L"");
    checkFromOutside(settings);
    if (const auto hook = optionalHook(*gameData_, L"ValidateInstallSettingsHook")) {
        HookRecord record = makeHookRecord(settings);
        // A false result refuses the folder and names the hook's install path; on success the
        // hook's changes are copied into settings.
        if (!hook->run(record))
            throw ApplicationException(L"PresenterException", L"FOLDER_INVALID",
                                       L"Cannot install the mod to an incorrect folder", record.installPath);
        copyBack(record, settings);
    }
    // In manual mode the running-game check is skipped.
    if (!isSwitchOn(settings.installFlags, L"manualMode")) {
        if (const auto hook = optionalHook(*gameData_, L"CheckGameRunningHook")) {
            HookRecord record = makeHookRecord(settings);
            if (hook->run(record))
                throw ApplicationException(L"PresenterException", L"GAME_RUNNING",
                                           L"Cannot install the mod when the game is running", L"");
            copyBack(record, settings);
        }
    }
    // Without a page the installation is synchronous and no flag is needed.
    if (!view_) {
        facade_->install(std::move(settings));
        return;
    }
    // The flag is set before submit, so a second request is refused even before the task starts;
    // it is cleared again if submit fails.
    installing_ = true;
    view_->showProgressBar(0, L"");
    const std::error_code error =
        work_.submit([this, settings = std::move(settings)]() mutable noexcept { installInBackground(std::move(settings)); });
    if (error) {
        installing_ = false;
        throw ApplicationException(L"PresenterException", L"INSTALLATION_TASK_ERROR", L"Cannot install the mod", L"",
                                   platform::utf8ToWideLossy(error.message()));
    }
}

void Presenter::installInBackground(InstallSettings settings) noexcept {
    // Whatever the installation throws ends as an error on the page: a
    // missing hook throws std::out_of_range, memory and threads their own.
    try {
        facade_->install(std::move(settings));
        view_->showResult();
    } catch (const ApplicationException& exception) {
        reportFromTask(exception);
    } catch (const std::exception& exception) {
        reportFromTask(taskFailure(platform::utf8ToWideLossy(exception.what())));
    } catch (...) {
        reportFromTask(taskFailure(L"an unknown failure"));
    }
    // The flag clears only after the result or error is shown, so a request that arrives meanwhile
    // is still refused.
    installing_ = false;
}

// This runs inside the noexcept task. handleException can still throw from the outside report, so
// the outside report gets a second attempt.
void Presenter::reportFromTask(const ApplicationException& exception) noexcept {
    try {
        handleException(exception);
        return;
    } catch (...) {
        // The page could not show it; a box still can.
    }
    try {
        if (reportOutsidePage_) reportOutsidePage_(exception);
    } catch (...) {
        // Nowhere left to tell; the task must end all the same.
    }
}

void Presenter::changeLanguage(InstallSettings settings) {
    // The page would load again in the middle of the installation's reports.
    if (installing_)
        throw ApplicationException(L"PresenterException", L"INSTALLATION_RUNNING",
                                   L"Cannot change the language while an installation runs", L"");
    checkFromOutside(settings);
    // The view is prepared before settings_ changes hands.
    view_->prepareLanguageChange();
    settings_ = std::move(settings);
    runHookIfAny(*gameData_, L"OnChangeLanguageHook", settings_);
    // setUI reuses the same view: the callbacks are registered again and every string set is
    // fetched in the new language, while settings_ is kept because it is already loaded.
    setUI(view_);
    view_->renderMainWindow();
}

void Presenter::handleException(ApplicationException exception) {
    // Errors go to the page only once it is rendered; otherwise, or when rendering fails, the
    // outside report takes them, and its own exceptions propagate.
    if (view_ && view_->isRendered()) {
        try {
            view_->renderError(exception);
            return;
        } catch (...) {
            // The page could not show it; the outside report still can.
        }
    }
    if (reportOutsidePage_) reportOutsidePage_(exception);
}

void Presenter::waitForInstallation() { work_.waitForAll(); }
