#pragma once
// The view as the presenter sees it: the presenter hands it what the page
// shows and asks it for progress, results and errors; the view calls back
// when the player installs, picks a language or meets an error. The view
// accepts calls from the presenter's background task as well as from its own
// thread.
#include <functional>
#include <string>
#include <vector>

#include "core/page_records.h"
#include "errors/application_exception.h"
#include "install/install_settings.h"

class IUI {
public:
    using SettingsCallback = std::function<void(InstallSettings)>;
    using ErrorCallback = std::function<void(ApplicationException)>;

    virtual ~IUI() = default;
    virtual void setInstallCallback(SettingsCallback callback) = 0;
    virtual void setChangeLangCallback(SettingsCallback callback) = 0;
    // Where the view's own failures and the page's refused requests go.
    virtual void setProcessApplicationCallback(ErrorCallback callback) = 0;
    virtual void setTemplateLanguages(std::vector<TemplateLanguage> languages) = 0;
    virtual void setTemplateImages(TemplateImages images) = 0;
    virtual void setTemplateStrings(TemplateStrings strings) = 0;
    virtual void setModStrings(ModStrings strings) = 0;
    virtual void setModImages(ModImages images) = 0;
    virtual void setModModels(std::vector<ModModel> models) = 0;
    virtual void setInstallSettings(InstallSettings settings) = 0;
    virtual void prepareLanguageChange() = 0;
    // Shows the page and returns when the player closes it; while the page
    // is up, a second call reloads it.
    virtual void renderMainWindow() = 0;
    virtual bool isRendered() = 0;
    virtual void renderError(ApplicationException exception) = 0;
    // The installation's progress: a percentage and what it does now.
    virtual void showProgressBar(int percentage, std::wstring text) = 0;
    virtual void showResult() = 0;
    // A second start of the program asked for this page: show it in front of
    // the player's other windows, or open it again if it was closed.
    virtual void bringToFront() = 0;
};
