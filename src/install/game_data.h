#pragma once
// Fixed facts about the served game and the installer's own tables, and the
// hooks by name. One instance per process.
#include <memory>
#include <string>
#include <vector>

#include "install/install_settings.h"
#include "gamedata/model_catalog.h"
#include "install/hook_manager.h"
#include "templates/template_images.h"
#include "templates/template_strings.h"

class IGameData {
public:
    virtual ~IGameData() = default;
    // (code, display name) of the offered interface languages, "ru" first.
    virtual std::vector<TemplateLanguage> languages() = 0;
    // The page's texts by language and key.
    virtual TemplateStringTable templateStrings() = 0;
    // The page's images: image key to resource name.
    virtual TemplateImageNames templateImages() = 0;
    // The models the page may offer, in catalog order.
    virtual std::vector<gamedata::CatalogEntry> modelCatalog() = 0;
    // Model key -> display name per interface language.
    virtual std::unordered_map<std::wstring, gamedata::NamesByLanguage> modelDisplayNames() = 0;
    // Group (a catalog entry's "tag") -> group name per interface language.
    virtual std::unordered_map<std::wstring, gamedata::NamesByLanguage> groupNames() = 0;
    virtual std::wstring gameAlias() = 0;
    // The game's executable file names, in the order they are tried.
    virtual std::vector<std::wstring> gameExecutables() = 0;
    // The hook registered under the name; std::out_of_range for any other.
    virtual std::shared_ptr<IHook> findHook(const std::wstring& name) = 0;
};

class GameData : public IGameData {
public:
    // Registers the eight hooks.
    GameData();

    std::vector<TemplateLanguage> languages() override;
    TemplateStringTable templateStrings() override;
    TemplateImageNames templateImages() override;
    std::vector<gamedata::CatalogEntry> modelCatalog() override;
    std::unordered_map<std::wstring, gamedata::NamesByLanguage> modelDisplayNames() override;
    std::unordered_map<std::wstring, gamedata::NamesByLanguage> groupNames() override;
    std::wstring gameAlias() override;
    std::vector<std::wstring> gameExecutables() override;
    std::shared_ptr<IHook> findHook(const std::wstring& name) override;

private:
    std::unique_ptr<IHookManager> hooks_;
};

// The process-wide instance, made on first use.
std::shared_ptr<IGameData> GameDataInstance();
