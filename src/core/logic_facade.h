#pragma once
// The one way from the presenter to what lies below it: the package, the mod
// description, the model, and installing or uninstalling the mod.
#include <memory>
#include <string>
#include <vector>

#include "app/application_utilities.h"
#include "app/runtime_configurator.h"
#include "core/model.h"
#include "description/xml_data.h"
#include "install/progress.h"
#include "install/uninstall_role.h"
#include "storage/common_storage.h"

class ILogicFacade {
public:
    virtual ~ILogicFacade() = default;
    virtual std::vector<TemplateLanguage> getTemplateLanguages() = 0;
    virtual TemplateStrings getTemplateStrings(std::wstring language) = 0;
    virtual TemplateImages getTemplateImages() = 0;
    virtual ModImages getModImages() = 0;
    virtual ModStrings getModStrings(std::wstring language) = 0;
    virtual std::vector<ModModel> getModModels(std::wstring language) = 0;
    virtual InstallSettings getInstallSettings() = 0;
    // Runs the hooks around the installation; failures are thrown
    // ("INSTALLER_ERROR" with its reason), never returned.
    virtual bool install(InstallSettings settings) = 0;
    // The uninstaller role's run; "UNINSTALLER_ERROR" when it fails.
    virtual install::UninstallOutcome uninstall() = 0;
    // Where the progress of the next install or uninstall goes.
    virtual void setProgress(std::shared_ptr<IShowCompletion> progress) = 0;
};

class LogicFacade : public ILogicFacade {
public:
    // Opens the package and reads its description; in the installer role also
    // checks that the mod is for this game ("XML_GAME_INVALID") and that the
    // package is intact ("GSRC_INVALID").
    explicit LogicFacade(std::shared_ptr<IRuntimeConfigurator> configurator,
                         std::shared_ptr<IApplicationUtilitiesInstance> utilities = ApplicationUtilities(),
                         std::shared_ptr<IGameData> gameData = GameDataInstance());
    ~LogicFacade() override;

    std::vector<TemplateLanguage> getTemplateLanguages() override;
    TemplateStrings getTemplateStrings(std::wstring language) override;
    TemplateImages getTemplateImages() override;
    ModImages getModImages() override;
    ModStrings getModStrings(std::wstring language) override;
    std::vector<ModModel> getModModels(std::wstring language) override;
    InstallSettings getInstallSettings() override;
    bool install(InstallSettings settings) override;
    install::UninstallOutcome uninstall() override;
    void setProgress(std::shared_ptr<IShowCompletion> progress) override;

    // The program that becomes the uninstaller; the running one unless set.
    void setExecutablePath(std::wstring path) { executablePath_ = std::move(path); }

private:
    std::shared_ptr<IRuntimeConfigurator> configurator_;
    std::shared_ptr<IApplicationUtilitiesInstance> utilities_;
    std::shared_ptr<IGameData> gameData_;
    std::shared_ptr<CommonStorage> storage_;
    std::shared_ptr<XMLData> description_;
    std::unique_ptr<IModel> model_;
    std::shared_ptr<IShowCompletion> progress_;
    std::wstring executablePath_;
};
