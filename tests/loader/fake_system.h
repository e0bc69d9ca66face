#pragma once
// The loader's hooks with real low memory and a made-up system: two
// libraries whose functions have made-up addresses, and entry points that
// are recorded instead of run.
#include <map>
#include <string>
#include <vector>

#include "loader/module_image.h"

struct EntryCall {
    uint32_t function;  // RVA
    uint32_t reason;
};

struct ProtectCall {
    uint32_t address;  // RVA
    uint32_t size;
    uint32_t protection;
};

class FakeSystem {
public:
    FakeSystem();
    loader::LoaderHooks hooks;

    // What the entry point answers (the TLS callbacks always answer 1).
    int entryResult = 1;
    uint32_t entryRva = 0;
    std::vector<EntryCall> calls;
    std::vector<ProtectCall> protections;
    std::vector<std::string> loaded;
    int openLibraries = 0;
    int openReservations = 0;
    uintptr_t base = 0;

    // The address a library function resolves to.
    static uint32_t functionAddress(const std::string& library, const std::string& name);
    static uint32_t ordinalAddress(const std::string& library, uint16_t ordinal);
};
