#pragma once
#include "install/install_settings.h"

// A named step run at a fixed moment around installation; it may change the
// record it is given.
class IHook {
public:
    virtual ~IHook() = default;
    virtual bool run(HookRecord& record) = 0;
};
