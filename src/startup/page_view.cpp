#include "startup/page_view.h"

// The page and the engine that renders it are not part of this build yet.
std::shared_ptr<IUI> createPageView() { return nullptr; }
