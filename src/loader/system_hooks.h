#pragma once
// The mapping's hooks as the running system serves them.
#include "loader/module_image.h"

namespace loader {

LoaderHooks systemHooks();

}  // namespace loader
