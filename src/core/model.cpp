/*
 * Answers the page's queries by reading the mod description, the game data's tables and the
 * package storage anew on each call. Each image is handed over as a WinResImage or RepackerImage
 * object, built from the storage and a resource key or screenshot file name. Model listings filter
 * the game's model catalog by the mod's category. The first settings may be reshaped by the game's
 * FormatInstallSettingsHook when the table has it.
 */
#include "core/model.h"

#include "install/game_path.h"
#include "storage/repacker_image.h"
#include "storage/win_res_image.h"

namespace {

// Returns an empty string when either the key or the language is missing; for example, a model
// with no display name in "de" gets an empty label.
std::wstring nameIn(const std::unordered_map<std::wstring, gamedata::NamesByLanguage>& table, const std::wstring& key,
                    const std::wstring& language) {
    const auto names = table.find(key);
    if (names == table.end()) return {};
    const auto name = names->second.find(language);
    return name == names->second.end() ? std::wstring() : name->second;
}

}  // namespace

Model::Model(std::shared_ptr<ICommonStorage> storage, std::shared_ptr<IXMLData> description,
             std::shared_ptr<IGameData> gameData)
    : storage_(std::move(storage)), description_(std::move(description)), gameData_(std::move(gameData)) {}

std::vector<TemplateLanguage> Model::getTemplateLanguages() { return gameData_->languages(); }

TemplateStrings Model::getTemplateStrings(const std::wstring& language) {
    // auto makes a local copy of the table, so the found strings can be moved out of it.
    auto table = gameData_->templateStrings();
    const auto found = table.find(language);
    return found == table.end() ? TemplateStrings() : std::move(found->second);
}

TemplateImages Model::getTemplateImages() {
    TemplateImages images;
    for (const auto& [key, resource] : gameData_->templateImages())
        images.emplace(key, std::make_shared<WinResImage>(storage_, resource));
    return images;
}

ModImages Model::getModImages() {
    ModImages images;
    for (const std::wstring& screenshot : description_->GetScreenshots())
        images.push_back(std::make_shared<RepackerImage>(storage_, install::fileNameOf(screenshot)));
    return images;
}

ModStrings Model::getModStrings(const std::wstring& language) {
    // Whether the mod has texts in a language is judged by its domain alone: an empty domain
    // switches every language-dependent field below to "en".
    const std::wstring lang = description_->GetDomain(language).empty() ? L"en" : language;
    ModStrings strings;
    strings.domain = description_->GetDomain(lang);
    strings.id = description_->GetModId();
    strings.user = description_->GetUserName();
    strings.alias = description_->GetModAlias();
    strings.name = description_->GetModName(lang);
    strings.text = description_->GetModText(lang);
    strings.published = description_->GetPublished();
    strings.authors = description_->GetAuthors(lang);
    strings.game = description_->GetGameTexts(lang);
    strings.category = description_->GetCategoryTexts(lang);
    return strings;
}

std::vector<ModModel> Model::getModModels(const std::wstring& language) {
    const std::wstring category = description_->GetCategoryAlias();
    const std::wstring defaultModel = description_->GetReplaceParameter();
    const auto displayNames = gameData_->modelDisplayNames();
    const auto groupNames = gameData_->groupNames();
    std::vector<ModModel> models;
    for (const auto& entry : gameData_->modelCatalog()) {
        // at() throws std::out_of_range when a catalog entry lacks category, name, imageID or tag,
        // and that ends the whole listing.
        if (entry.at(L"category") != category) continue;
        ModModel model;
        model.name = entry.at(L"name");
        model.image = std::make_shared<WinResImage>(storage_, entry.at(L"imageID"));
        model.label = nameIn(displayNames, model.name, language);
        model.tagLabel = nameIn(groupNames, entry.at(L"tag"), language);
        // The default is the model named by the description's replace parameter, which also
        // becomes modModel in getInstallSettings.
        model.isDefault = model.name == defaultModel;
        models.push_back(std::move(model));
    }
    return models;
}

InstallSettings Model::getInstallSettings() {
    InstallSettings settings;
    settings.language = L"en";
    settings.modModel = description_->GetReplaceParameter();
    // A table without the hook gives the plain settings.
    std::shared_ptr<IHook> hook;
    try {
        // Only out_of_range is caught; any other exception from the lookup reaches the caller.
        hook = gameData_->findHook(L"FormatInstallSettingsHook");
    } catch (const std::out_of_range&) {
        return settings;
    }
    // Unlike runHookIfAny, this record also carries the page's languages.
    HookRecord record = makeHookRecord(settings, getTemplateLanguages());
    // The hook's answer is ignored; only the fields it copies back matter.
    hook->run(record);
    copyBack(record, settings);
    return settings;
}
