#pragma once
// The installer's page: the one view of the program. It hands the page what
// the presenter gave it through the page's native calls, turns the page's
// requests (install, change the language, choose a folder) into presenter
// callbacks, and calls the page's functions for progress, results and errors
// from whichever thread the presenter reports on.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/i_ui.h"
#include "engine/engine_api.h"
#include "install/game_data.h"
#include "storage/i_win_res_storage.h"

class SciterUI : public IUI {
public:
    // `show` is how the page's window is shown (ENGINE_SHOW_BROWSER, or
    // ENGINE_SHOW_PRINT_URL to print its address only).
    SciterUI(const EngineFunctionTable& api, std::shared_ptr<IWinResStorage> resources,
             std::shared_ptr<IGameData> gameData, uint32_t show);
    ~SciterUI() override;

    void setInstallCallback(SettingsCallback callback) override;
    void setChangeLangCallback(SettingsCallback callback) override;
    void setProcessApplicationCallback(ErrorCallback callback) override;
    void setTemplateLanguages(std::vector<TemplateLanguage> languages) override;
    void setTemplateImages(TemplateImages images) override;
    void setTemplateStrings(TemplateStrings strings) override;
    void setModStrings(ModStrings strings) override;
    void setModImages(ModImages images) override;
    void setModModels(std::vector<ModModel> models) override;
    void setInstallSettings(InstallSettings settings) override;
    void prepareLanguageChange() override;
    void renderMainWindow() override;
    bool isRendered() override;
    void renderError(ApplicationException exception) override;
    void showProgressBar(int percentage, std::wstring text) override;
    void showResult() override;
    void bringToFront() override;

    // A page call of view.Name(args...); false leaves it to the engine as an
    // unknown function. Public for the tests, which call it as the page would.
    bool handleCall(EngineScriptingCall& call);
    // Ends the message loop, so renderMainWindow returns; from any thread.
    void closeMainWindow();
    // The page's address once its window exists (empty before).
    std::string pageAddress() const;
    // The bytes of "template-files:NAME", or null when the program has no such file.
    std::shared_ptr<std::vector<char>> pageFile(const std::wstring& url);

    // What the page learns when it asks how an installation stands.
    enum class Stage { Idle, Progress, Result };

private:
    static int ENGINE_CALL onEngineEvent(void* tag, void* element, uint32_t group, void* parameters);
    static uint32_t ENGINE_CALL onLoadData(EngineLoadData* notification, void* parameter);

    void store(const wchar_t* code, const wchar_t* message, const std::function<void()>& copy);
    void loadDocument();
    void callPage(const char* name, std::vector<EngineValue> arguments);
    // Hands a failure of the view to the presenter's error sink.
    void report(const wchar_t* code, const wchar_t* message, const std::wstring& reason = {});

    const EngineFunctionTable& api_;
    std::shared_ptr<IWinResStorage> resources_;
    std::shared_ptr<IGameData> gameData_;
    const uint32_t show_;
    EngineWindow* window_ = nullptr;

    // What the presenter hands over; read by the native calls on the loop thread.
    InstallSettings installSettings_;
    ModStrings modStrings_;
    ModImages modImages_;
    std::vector<TemplateLanguage> templateLanguages_;
    TemplateImages templateImages_;
    std::vector<ModModel> modModels_;
    bool canChangeModModel_ = false;
    bool canChangeRebuildArchives_ = false;
    bool canChangeManualMode_ = false;
    SettingsCallback installCallback_;
    SettingsCallback changeLangCallback_;
    ErrorCallback processApplicationCallback_;

    // Read from the presenter's background task as well.
    std::mutex mutex_;
    TemplateStrings templateStrings_;
    Stage stage_ = Stage::Idle;
    int percentage_ = 0;
    std::wstring progressText_;
    std::atomic<bool> rendered_{false};
};
