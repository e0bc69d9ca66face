#pragma once
// The view that shows the installer's page.
#include <memory>

#include "core/i_ui.h"

// The page's view over the page engine. With `printAddress` the page's
// address is printed on standard output instead of opening a browser window.
// When the engine cannot be loaded, the player is told why and the program
// ends.
std::shared_ptr<IUI> createPageView(bool printAddress);
