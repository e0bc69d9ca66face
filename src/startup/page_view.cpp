/*
 * Builds the page view as a SciterUI over the loader's engine function table, the executable's
 * resources and the game data, shown by printed address or browser.
 */
#include "startup/page_view.h"

#include "install/game_data.h"
#include "loader/engine_library.h"
#include "storage/win_res_storage.h"
#include "view/sciter_ui.h"

std::shared_ptr<IUI> createPageView(bool printAddress) {
    const EngineFunctionTable* api = loader::engineApi();
    return std::make_shared<SciterUI>(*api, std::make_shared<WinResStorage>(), GameDataInstance(),
                                      printAddress ? ENGINE_SHOW_PRINT_URL : ENGINE_SHOW_BROWSER);
}
