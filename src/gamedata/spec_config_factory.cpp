/*
 * Chooses and prepares the editor for one configuration file. create() turns empty model names
 * into kNoModelName and calls makeEditor(), which logs each decision. makeEditor() falls back to
 * DefaultSpecConfig unless both models are set, the game is kGameSanAndreas and the lower-cased
 * file name is one of four known ones. create() then stores both names in the editor and loads the
 * file when asked.
 */
#include "gamedata/spec_config_factory.h"

#include <new>

#include "errors/error.h"
#include "platform/system_error.h"
#include "gamedata/carcols_dat.h"
#include "gamedata/carmods_dat.h"
#include "gamedata/default_spec_config.h"
#include "gamedata/handling_cfg.h"
#include "gamedata/model_catalog.h"
#include "gamedata/vehicles_ide.h"
#include "gamedata/edit_log.h"

namespace {

// The file name in lower case: Windows finds "Data\Vehicles.IDE" as the
// game's vehicles.ide, so the editor is chosen the same way.
std::wstring fileNameOf(const std::wstring& path) {
    // Either slash ends the folder part; e.g. "Data\Vehicles.IDE" gives "Vehicles.IDE", then
    // "vehicles.ide".
    const size_t separator = path.find_last_of(L"\\/");
    std::wstring name = separator == std::wstring::npos ? path : path.substr(separator + 1);
    // Only ASCII A to Z are lowered; other characters stay as they are.
    for (wchar_t& c : name)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return name;
}

std::unique_ptr<SpecConfig> makeEditor(int gameType, const std::string& defaultModel,
                                       const std::string& chosenModel, const std::wstring& path) {
    // Checked before the game and the file name, so a missing model takes the default editor for
    // any file.
    if (defaultModel == kNoModelName || chosenModel == kNoModelName) {
        gamedata::logEdit("Doing unspicified install");
        return std::make_unique<DefaultSpecConfig>();
    }
    if (gameType != gamedata::kGameSanAndreas) {
        gamedata::logEdit("Game type unknown");
        return std::make_unique<DefaultSpecConfig>();
    }
    gamedata::logEdit("Game type is GTA SA");
    const std::wstring name = fileNameOf(path);
    if (name == L"vehicles.ide") {
        gamedata::logEdit("File type is vehicles.ide");
        return std::make_unique<Gta::Sa::VehiclesIde>();
    }
    if (name == L"carcols.dat") {
        gamedata::logEdit("File type is carcols.dat");
        return std::make_unique<Gta::Sa::CarcolsDat>();
    }
    if (name == L"carmods.dat") {
        gamedata::logEdit("File type is carmods.dat");
        return std::make_unique<Gta::Sa::CarmodsDat>();
    }
    if (name == L"handling.cfg") {
        gamedata::logEdit("File type is handling.cfg");
        return std::make_unique<Gta::Sa::HandlingCfg>();
    }
    gamedata::logEdit("File type is unknown");
    return std::make_unique<DefaultSpecConfig>();
}

}  // namespace

SpecConfigFactory::SpecConfigFactory(int gameType, std::string defaultModel, std::string chosenModel)
    : gameType_(gameType), defaultModel_(std::move(defaultModel)), chosenModel_(std::move(chosenModel)) {}

std::unique_ptr<SpecConfig> SpecConfigFactory::create(const std::wstring& path, bool open) {
    // Empty names become kNoModelName here, so makeEditor's check covers them and the editor
    // stores kNoModelName rather than an empty string.
    const std::string defaultModel = defaultModel_.empty() ? kNoModelName : defaultModel_;
    const std::string chosenModel = chosenModel_.empty() ? kNoModelName : chosenModel_;
    std::unique_ptr<SpecConfig> editor;
    try {
        // Only bad_alloc is turned into Error; other exceptions pass through unchanged.
        editor = makeEditor(gameType_, defaultModel, chosenModel, path);
        editor->setModels(defaultModel, chosenModel);
    } catch (const std::bad_alloc&) {
        throw Error("Can't create game spec config");
    }
    // When loading fails, the editor is destroyed with the throw and never returned.
    if (open && !editor->load(path))
        throw Error("Can't open file", platform::describeError(editor->file().OpenError()));
    return editor;
}
