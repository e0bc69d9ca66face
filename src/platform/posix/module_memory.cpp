/*
 * Emulates reserving, committing, protecting and freeing pages on top of mmap, mprotect and
 * madvise. allocatePages with bit 0x2000 set maps fresh anonymous memory and records its start and
 * size in reservations. Without that bit it only changes the protection of a range inside a
 * recorded mapping. releasePages with bit 0x8000 unmaps a whole recorded mapping by its stored
 * size; otherwise it zeroes a range and makes it inaccessible. The library and module functions at
 * the end are empty stubs.
 */
#include "platform/module_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace platform {
namespace {

// Every lookup, insert and erase of reservations happens under this lock.
std::mutex reservationsMutex;
std::map<uintptr_t, size_t> reservations;  // munmap needs the size that Windows remembers

// Only the low byte counts, and it must be exactly one listed code: a mix such as 0x06 gives -1,
// which the callers turn into failure.
int posixProtection(uint32_t protection) {
    switch (protection & 0xFF) {
        case 0x01: return PROT_NONE;
        case 0x02: return PROT_READ;
        case 0x04:
        case 0x08: return PROT_READ | PROT_WRITE;
        case 0x10: return PROT_EXEC;
        case 0x20: return PROT_READ | PROT_EXEC;
        case 0x40:
        case 0x80: return PROT_READ | PROT_WRITE | PROT_EXEC;
    }
    return -1;
}

}  // namespace

size_t memoryPageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

void* allocatePages(uintptr_t address, size_t size, uint32_t allocationType, uint32_t protection) {
    const int prot = posixProtection(protection);
    if (prot < 0 || size == 0) return nullptr;
    if (!(allocationType & 0x2000)) {
        // Committing reserved pages: they are mapped already.
        std::lock_guard lock(reservationsMutex);
        for (const auto& [start, length] : reservations)
            if (address >= start && address - start < length) {
                // Rounds down to the page start. With 4096-byte pages, address 0x10123 gives page
                // 0x10000 and a length of size + 0x123.
                const uintptr_t page = address & ~(memoryPageSize() - 1);
                if (mprotect(reinterpret_cast<void*>(page), size + (address - page), prot) != 0) return nullptr;
                return reinterpret_cast<void*>(address);
            }
        return nullptr;
    }
    int flags = MAP_PRIVATE | MAP_ANONYMOUS;
    if (address) {
        // NOREPLACE makes mmap fail instead of overwriting a mapping already at that address.
        flags |= MAP_FIXED_NOREPLACE;
    } else {
#ifdef MAP_32BIT
        flags |= MAP_32BIT;
#endif
    }
    void* memory = mmap(reinterpret_cast<void*>(address), size, prot, flags, -1, 0);
    if (memory == MAP_FAILED) return nullptr;
    // Such a kernel takes the address as a mere hint, so a mapping placed elsewhere is undone.
    if (address && reinterpret_cast<uintptr_t>(memory) != address) {  // kernels without NOREPLACE
        munmap(memory, size);
        return nullptr;
    }
    std::lock_guard lock(reservationsMutex);
    reservations[reinterpret_cast<uintptr_t>(memory)] = size;
    return memory;
}

bool releasePages(void* address, size_t size, uint32_t freeType) {
    if (freeType & 0x8000) {
        std::lock_guard lock(reservationsMutex);
        const auto it = reservations.find(reinterpret_cast<uintptr_t>(address));
        // Only a whole mapping is freed: size must be 0 and the address must be the exact recorded
        // start.
        if (size != 0 || it == reservations.end()) return false;
        const bool ok = munmap(address, it->second) == 0;
        reservations.erase(it);
        return ok;
    }
    // Decommit: the pages read as zeros again and cannot be touched.
    return madvise(address, size, MADV_DONTNEED) == 0 && mprotect(address, size, PROT_NONE) == 0;
}

bool protectPages(void* address, size_t size, uint32_t protection) {
    const int prot = posixProtection(protection);
    if (prot < 0) return false;
    const uintptr_t start = reinterpret_cast<uintptr_t>(address) & ~(memoryPageSize() - 1);
    const size_t length = size + (reinterpret_cast<uintptr_t>(address) - start);
    return mprotect(reinterpret_cast<void*>(start), length, prot) == 0;
}

// POSIX programs link the engine in; there is no Windows system folder.
void restrictLibrariesToSystemFolder() {}
// Without a loaded library, every lookup yields null or 0.
void* loadSystemLibrary(const char*) { return nullptr; }
uintptr_t systemLibraryFunction(void*, const char*, uint16_t) { return 0; }
void freeSystemLibrary(void*) {}
int callModuleEntry(uintptr_t, uintptr_t, uint32_t) { return 0; }
void setThreadNotification(void (*)(bool)) {}

}  // namespace platform
