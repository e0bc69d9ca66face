/*
 * Gives the loader real page allocation but a pretend system. Memory hooks call the platform,
 * count open reservations and record each protection the loader asks for. Library hooks know only
 * two names, handed out as the small handles 1 and 2, and procedures resolve to computed
 * addresses. Every hook reaches its FakeSystem through the user pointer set to `this` in the
 * constructor, so the object must stay where it was built. Entry-point calls are recorded as
 * offsets from the image base instead of being run.
 */
#include "loader/fake_system.h"

#include <functional>

#include "platform/module_memory.h"

namespace {

// Handles are these small numbers cast to pointers, never real modules. procedure maps a handle
// back to its name by searching this table.
const std::map<std::string, int> kLibraries = {{"kernel32.dll", 1}, {"ws2_32.dll", 2}};

}  // namespace

uint32_t FakeSystem::functionAddress(const std::string& library, const std::string& name) {
    // Made up but repeatable: the low 20 bits of a hash of "library!name", times 4, added to
    // 0x70000000. Results lie between 0x70000000 and 0x703FFFFC, and the tests compute expected
    // import slots with this same function.
    return 0x70000000u + static_cast<uint32_t>(std::hash<std::string>{}(library + "!" + name) & 0xFFFFF) * 4;
}

uint32_t FakeSystem::ordinalAddress(const std::string& library, uint16_t ordinal) {
    // For example, ws2_32.dll (2) with ordinal 9 gives 0x78000000 + 0x20000 + 9 = 0x78020009. at()
    // throws for a library not in the table.
    return 0x78000000u + static_cast<uint32_t>(kLibraries.at(library)) * 0x10000 + ordinal;
}

FakeSystem::FakeSystem() {
    hooks.user = this;
    hooks.pageSize = platform::memoryPageSize();
    hooks.allocate = [](uintptr_t address, size_t size, uint32_t type, uint32_t protection, void* user) {
        auto* self = static_cast<FakeSystem*>(user);
        void* memory = platform::allocatePages(address, size, type, protection);
        // Only successful calls carrying the reserve flag count as a reservation and move `base`,
        // from which protect measures its offsets.
        if (memory && (type & loader::kMemReserve)) {
            ++self->openReservations;
            self->base = reinterpret_cast<uintptr_t>(memory);
        }
        return memory;
    };
    hooks.release = [](void* address, size_t size, uint32_t type, void* user) {
        auto* self = static_cast<FakeSystem*>(user);
        // Each release carrying the release flag closes one reservation. openReservations is back
        // to 0 only when every reserved range was freed.
        if (type & loader::kMemRelease) --self->openReservations;
        return platform::releasePages(address, size, type);
    };
    hooks.protect = [](void* address, size_t size, uint32_t protection, void* user) {
        auto* self = static_cast<FakeSystem*>(user);
        // Records the requested protection as an offset from the last reserved base, with its
        // size.
        self->protections.push_back({static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address) - self->base),
                                     static_cast<uint32_t>(size), protection});
        // Kept writable, so that the test can look at every byte afterwards.
        return platform::protectPages(address, size, loader::kPageReadWrite);
    };
    hooks.loadLibrary = [](const char* name, void* user) -> void* {
        auto* self = static_cast<FakeSystem*>(user);
        const auto it = kLibraries.find(name);
        if (it == kLibraries.end()) return nullptr;
        ++self->openLibraries;
        self->loaded.push_back(name);
        return reinterpret_cast<void*>(static_cast<uintptr_t>(it->second));
    };
    hooks.procedure = [](void* library, const char* name, uint16_t ordinal, void*) -> uintptr_t {
        std::string libraryName;
        for (const auto& [n, handle] : kLibraries)
            if (reinterpret_cast<uintptr_t>(library) == static_cast<uintptr_t>(handle)) libraryName = n;
        // Names starting with "Missing" resolve to 0, and so do ordinals of 500 and above. Ordinal
        // 900 therefore fails, while 9 resolves.
        if (name) return std::string(name).rfind("Missing", 0) == 0 ? 0 : functionAddress(libraryName, name);
        return ordinal < 500 ? ordinalAddress(libraryName, ordinal) : 0;
    };
    hooks.freeLibrary = [](void*, void* user) { --static_cast<FakeSystem*>(user)->openLibraries; };
    hooks.callEntry = [](uintptr_t function, uintptr_t imageBase, uint32_t reason, void* user) {
        auto* self = static_cast<FakeSystem*>(user);
        const uint32_t rva = static_cast<uint32_t>(function - imageBase);
        self->calls.push_back({rva, reason});
        // Only a call at entryRva gets entryResult. The TLS callbacks always get 1.
        return rva == self->entryRva ? self->entryResult : 1;
    };
}
