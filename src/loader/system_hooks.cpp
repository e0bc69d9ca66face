/*
 * Builds the loader's hook table from the running system. Each callback is a captureless lambda
 * that passes its arguments straight to the matching platform call for pages, libraries or a
 * module's entry point. Each one ignores the trailing user pointer it is given.
 */
#include "loader/system_hooks.h"

#include "platform/module_memory.h"

namespace loader {

LoaderHooks systemHooks() {
    LoaderHooks hooks{};
    hooks.allocate = [](uintptr_t address, size_t size, uint32_t type, uint32_t protection, void*) {
        return platform::allocatePages(address, size, type, protection);
    };
    hooks.release = [](void* address, size_t size, uint32_t type, void*) {
        return platform::releasePages(address, size, type);
    };
    hooks.protect = [](void* address, size_t size, uint32_t protection, void*) {
        return platform::protectPages(address, size, protection);
    };
    hooks.loadLibrary = [](const char* name, void*) { return platform::loadSystemLibrary(name); };
    hooks.procedure = [](void* library, const char* name, uint16_t ordinal, void*) {
        return platform::systemLibraryFunction(library, name, ordinal);
    };
    hooks.freeLibrary = [](void* library, void*) { platform::freeSystemLibrary(library); };
    hooks.callEntry = [](uintptr_t function, uintptr_t base, uint32_t reason, void*) {
        return platform::callModuleEntry(function, base, reason);
    };
    hooks.pageSize = platform::memoryPageSize();
    // Null because none of these callbacks reads the user pointer they receive.
    hooks.user = nullptr;
    return hooks;
}

}  // namespace loader
