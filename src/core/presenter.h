#pragma once
// Connects the page with the logic facade: fills the view, checks what the
// page sends back, installs on a background task so the page stays
// responsive, and decides where an error is shown. In the uninstaller role,
// in manual mode from the command line and in silent runs it shows no page.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/runtime_configurator.h"
#include "core/i_ui.h"
#include "core/logic_facade.h"
#include "errors/application_exception.h"
#include "install/game_data.h"
#include "platform/background_work.h"

// Runtime flags the presenter reads. Without the command line none is set.
namespace RuntimeFlags {
inline constexpr wchar_t kManualMode[] = L"ManualMode";          // install in manual mode, without the page
inline constexpr wchar_t kInstallPath[] = L"InstallPath";        // the install path
inline constexpr wchar_t kModModel[] = L"ModModel";              // the model to replace
inline constexpr wchar_t kLanguage[] = L"Language";              // the language code
inline constexpr wchar_t kRebuildArchives[] = L"RebuildArchives";  // rebuild the game's archives
inline constexpr wchar_t kSilent[] = L"Silent";                  // no page and no boxes
}  // namespace RuntimeFlags

class IPresenter {
public:
    virtual ~IPresenter() = default;
    virtual void setUI(std::shared_ptr<IUI> view) = 0;
    virtual void run() = 0;
    virtual void handleException(ApplicationException exception) = 0;
};

class Presenter : public IPresenter {
public:
    // How an error is shown when the page is not up (a message box with its
    // help link, or a line on standard error in silent runs).
    using OutsideReport = std::function<void(const ApplicationException&)>;

    Presenter(std::unique_ptr<ILogicFacade> facade, std::shared_ptr<IRuntimeConfigurator> configurator,
              OutsideReport reportOutsidePage, std::shared_ptr<IGameData> gameData = GameDataInstance());
    // Waits for a running installation before anything it uses goes.
    ~Presenter() override;

    void setUI(std::shared_ptr<IUI> view) override;
    // Shows the page until it is closed, or installs or uninstalls without it.
    void run() override;
    void handleException(ApplicationException exception) override;

    // The page's requests. Both refuse settings the installer does not offer.
    void install(InstallSettings settings);
    void changeLanguage(InstallSettings settings);

    // Returns once the background installation, if one runs, has ended.
    void waitForInstallation();

private:
    bool showsPage();
    void loadSettings();
    void applyRuntimeFlags(InstallSettings& settings);
    void checkFromOutside(const InstallSettings& settings);
    void installInBackground(InstallSettings settings) noexcept;
    void reportFromTask(const ApplicationException& exception) noexcept;

    InstallSettings settings_;
    bool settingsLoaded_ = false;
    std::shared_ptr<IUI> view_;
    std::unique_ptr<ILogicFacade> facade_;
    std::shared_ptr<IRuntimeConfigurator> configurator_;
    OutsideReport reportOutsidePage_;
    std::shared_ptr<IGameData> gameData_;
    // The model the mod was made for: always a choice, even outside its category.
    std::wstring defaultModel_;
    std::atomic<bool> installing_{false};
    platform::BackgroundWork work_;
};
