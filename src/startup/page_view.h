#pragma once
// The view that shows the installer's page.
#include <memory>

#include "core/i_ui.h"

// The page's view, or null in a build without one: such a build installs
// only from the command line (--silent, --manual).
std::shared_ptr<IUI> createPageView();
