#pragma once
// Turns the mod description, the package and the game's fixed tables into
// what the page's first screen shows, and builds a run's first settings.
// Every query builds a fresh record.
#include <memory>
#include <string>
#include <vector>

#include "core/page_records.h"
#include "description/i_xml_data.h"
#include "install/game_data.h"
#include "storage/i_common_storage.h"

class IModel {
public:
    virtual ~IModel() = default;
    virtual std::vector<TemplateLanguage> getTemplateLanguages() = 0;
    // The page's texts in that language; empty for a language it lacks.
    virtual TemplateStrings getTemplateStrings(const std::wstring& language) = 0;
    virtual TemplateImages getTemplateImages() = 0;
    virtual ModImages getModImages() = 0;
    // In English throughout when the mod has no texts in that language.
    virtual ModStrings getModStrings(const std::wstring& language) = 0;
    // The catalog's models of the mod's category, in catalog order.
    virtual std::vector<ModModel> getModModels(const std::wstring& language) = 0;
    virtual InstallSettings getInstallSettings() = 0;
};

class Model : public IModel {
public:
    Model(std::shared_ptr<ICommonStorage> storage, std::shared_ptr<IXMLData> description,
          std::shared_ptr<IGameData> gameData = GameDataInstance());

    std::vector<TemplateLanguage> getTemplateLanguages() override;
    TemplateStrings getTemplateStrings(const std::wstring& language) override;
    TemplateImages getTemplateImages() override;
    ModImages getModImages() override;
    ModStrings getModStrings(const std::wstring& language) override;
    std::vector<ModModel> getModModels(const std::wstring& language) override;
    InstallSettings getInstallSettings() override;

private:
    std::shared_ptr<ICommonStorage> storage_;
    std::shared_ptr<IXMLData> description_;
    std::shared_ptr<IGameData> gameData_;
};
