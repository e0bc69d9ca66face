#pragma once
// Fixed facts about the served game and the installer's own tables, and the
// hooks by name. One instance per process.
#include <memory>
#include <string>
#include <vector>

#include "core/install_settings.h"
#include "install/hook_manager.h"
#include "ui/template_images.h"
#include "ui/template_strings.h"

class IGameData {
public:
    virtual ~IGameData() = default;
    // (code, display name) of the offered interface languages, "ru" first.
    virtual std::vector<TemplateLanguage> languages() = 0;
    // The page's texts by language and key.
    virtual TemplateStringTable templateStrings() = 0;
    // The page's images: image key to resource name.
    virtual TemplateImageNames templateImages() = 0;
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
    std::wstring gameAlias() override;
    std::vector<std::wstring> gameExecutables() override;
    std::shared_ptr<IHook> findHook(const std::wstring& name) override;

private:
    std::unique_ptr<IHookManager> hooks_;
};

// The process-wide instance, made on first use.
std::shared_ptr<IGameData> GameDataInstance();
