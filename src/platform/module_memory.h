#pragma once
// What mapping a program module from memory asks of the system: pages of
// memory with Windows protections, the system folder's libraries, running the
// module's entry points, and hearing of every thread of the process.
//
// The values are those of the Windows calls (MEM_*, PAGE_*, DLL_* reasons).
// POSIX stands in with memory from the low 2 GiB, where a 32-bit image's
// addresses fit, and has no system libraries or 32-bit code to run.
#include <cstddef>
#include <cstdint>

namespace platform {

size_t memoryPageSize();
// Reserves and/or commits; at `address` when it is not 0 (null if that range
// is taken), else anywhere. Fresh memory reads as zeros.
void* allocatePages(uintptr_t address, size_t size, uint32_t allocationType, uint32_t protection);
// Decommits (size bytes) or releases (size 0: the whole reservation).
bool releasePages(void* address, size_t size, uint32_t freeType);
bool protectPages(void* address, size_t size, uint32_t protection);

// From now on this process loads libraries by name only from the system
// folder, never from the program's own folder, where a planted DLL would run
// with the program's rights.
void restrictLibrariesToSystemFolder();
// A library of the system folder, or null.
void* loadSystemLibrary(const char* name);
// An export by name, or by ordinal when name is null; 0 when missing.
uintptr_t systemLibraryFunction(void* library, const char* name, uint16_t ordinal);
void freeSystemLibrary(void* library);

// Calls a module's entry point or TLS callback as (base, reason, null) with
// the system's calling convention; its result.
int callModuleEntry(uintptr_t function, uintptr_t base, uint32_t reason);

// `notify` is called on every thread of the process as it starts (true) and
// ends (false), as the system tells the libraries it loaded.
void setThreadNotification(void (*notify)(bool started));

}  // namespace platform
