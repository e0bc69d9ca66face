// Maps arbitrary bytes as a 32-bit DLL with a made-up system: whatever the
// headers say, the mapping must fail cleanly or map within its memory.
#include <cstddef>
#include <cstdint>

#include "loader/module_image.h"
#include "platform/module_memory.h"

namespace {

loader::LoaderHooks fuzzHooks() {
    loader::LoaderHooks hooks{};
    hooks.allocate = [](uintptr_t address, size_t size, uint32_t type, uint32_t protection, void*) {
        // Large claimed images are refused rather than mapped.
        if (size > (64u << 20)) return static_cast<void*>(nullptr);
        return platform::allocatePages(address, size, type, protection);
    };
    hooks.release = [](void* address, size_t size, uint32_t type, void*) {
        return platform::releasePages(address, size, type);
    };
    hooks.protect = [](void*, size_t, uint32_t, void*) { return true; };
    hooks.loadLibrary = [](const char*, void*) { return reinterpret_cast<void*>(uintptr_t{1}); };
    hooks.procedure = [](void*, const char*, uint16_t ordinal, void*) -> uintptr_t { return 0x1000u + ordinal; };
    hooks.freeLibrary = [](void*, void*) {};
    hooks.callEntry = [](uintptr_t, uintptr_t, uint32_t, void*) { return 1; };
    hooks.pageSize = platform::memoryPageSize();
    return hooks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const loader::LoaderHooks hooks = fuzzHooks();
    loader::LoadError error;
    if (auto* module = loader::mapModuleImage(data, size, hooks, error)) {
        loader::findModuleExport(module, "SciterAPI", error);
        loader::freeModule(module);
    }
    return 0;
}
