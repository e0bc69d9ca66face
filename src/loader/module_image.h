#pragma once
// Maps a 32-bit Windows DLL from a byte buffer the way the system's loader
// would: sections, base relocations, imports, memory protection,
// thread-local-storage callbacks and the entry point. Everything the mapping
// asks of the system goes through hooks, so the same code maps images on
// Windows and is tested with synthetic images elsewhere.
//
// The image is outside data: every size, offset and count in it is checked,
// in 64-bit arithmetic, before it is used.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace loader {

// Windows error codes, which the Windows build reports as they are.
enum class LoadError : uint32_t {
    None = 0,
    InvalidData = 13,            // the buffer is too short for a header, section or the headers
    NotSupported = 50,           // the image asks for native static thread-local storage
    OutOfMemory = 14,            // no memory for the mapping or the import list
    ModuleNotFound = 126,        // an imported library cannot be loaded
    ProcedureNotFound = 127,     // an imported or asked-for export does not exist
    BadFormat = 193,             // not a valid 32-bit image, or one that cannot run where it was put
    InitializationFailed = 1114, // the DLL's entry point refused the attach
};

// A sentence saying why a load failed.
std::string describeLoadError(LoadError error);

// Values of the hooks' arguments, as the Windows calls take them.
enum : uint32_t {
    kMemCommit = 0x1000,
    kMemReserve = 0x2000,
    kMemDecommit = 0x4000,
    kMemRelease = 0x8000,
    kPageNoAccess = 0x01,
    kPageReadOnly = 0x02,
    kPageReadWrite = 0x04,
    kPageWriteCopy = 0x08,
    kPageExecute = 0x10,
    kPageExecuteRead = 0x20,
    kPageExecuteReadWrite = 0x40,
    kPageExecuteWriteCopy = 0x80,
    kPageNoCache = 0x200,
    kProcessDetach = 0,
    kProcessAttach = 1,
    kThreadAttach = 2,
    kThreadDetach = 3,
};

struct LoaderHooks {
    // Reserves and/or commits (allocationType) `size` bytes at `address`
    // (0: anywhere); null when it cannot. Fresh memory reads as zeros.
    void* (*allocate)(uintptr_t address, size_t size, uint32_t allocationType, uint32_t protection, void* user);
    // Decommits or releases (freeType); a release has size 0 and frees the
    // whole reservation.
    bool (*release)(void* address, size_t size, uint32_t freeType, void* user);
    bool (*protect)(void* address, size_t size, uint32_t protection, void* user);
    void* (*loadLibrary)(const char* name, void* user);
    // By name, or by ordinal when `name` is null; 0 when there is none.
    uintptr_t (*procedure)(void* library, const char* name, uint16_t ordinal, void* user);
    void (*freeLibrary)(void* library, void* user);
    // Runs a TLS callback or the entry point: (base, reason, null).
    int (*callEntry)(uintptr_t function, uintptr_t base, uint32_t reason, void* user);
    size_t pageSize;
    void* user;
};

struct ModuleImage {
    uint8_t* headers = nullptr;   // the NT headers inside the mapped image
    uint8_t* codeBase = nullptr;  // the mapped image
    std::vector<void*> importModules;
    int initialized = 0;  // the entry point accepted the attach
    int isDLL = 0;
    int isRelocated = 0;  // at its preferred base, or relocated
    LoaderHooks hooks{};
    uintptr_t executableEntry = 0;  // an executable's entry, not run
    size_t pageSize = 0;
    uint32_t imageSize = 0;
    std::vector<uintptr_t> tlsCallbacks;
    // Ranges (RVA, size) decommitted or left without read access: never read.
    std::vector<std::pair<uint32_t, uint32_t>> unreadable;
    uintptr_t entryPoint = 0;  // a DLL's, 0 when it has none
};

// Null on failure, with `error` saying why; whatever was built is released.
ModuleImage* mapModuleImage(const uint8_t* data, size_t size, const LoaderHooks& hooks, LoadError& error);
// The address of the export `name`, or 0 with ProcedureNotFound.
uintptr_t findModuleExport(const ModuleImage* module, const char* name, LoadError& error);
// The same by export number, for modules that export functions without names.
uintptr_t findModuleOrdinal(const ModuleImage* module, uint16_t ordinal, LoadError& error);
// Detaches (entry point, then TLS callbacks), releases the imports and the
// mapping. Null does nothing.
void freeModule(ModuleImage* module);
// Tells the module about a thread of the process starting or ending, as the
// system does for the DLLs it loaded itself.
void notifyThread(ModuleImage* module, bool attach);

}  // namespace loader
