#include "platform/module_memory.h"

#include <windows.h>

#include <atomic>

namespace platform {
namespace {

std::atomic<void (*)(bool)> threadNotification{nullptr};

// The executable's own TLS callback: the system calls it for every thread
// that starts or ends, which modules mapped from memory would never hear of.
void NTAPI threadCallback(PVOID, DWORD reason, PVOID) {
    auto notify = threadNotification.load();
    if (!notify) return;
    if (reason == DLL_THREAD_ATTACH) notify(true);
    if (reason == DLL_THREAD_DETACH) notify(false);
}

}  // namespace

// Placed among the runtime's TLS callbacks; "used" keeps the linker from
// dropping what nothing names.
extern "C" __attribute__((section(".CRT$XLF"), used)) const PIMAGE_TLS_CALLBACK gsThreadCallback = threadCallback;

size_t memoryPageSize() {
    SYSTEM_INFO info;
    GetNativeSystemInfo(&info);
    return info.dwPageSize;
}

void* allocatePages(uintptr_t address, size_t size, uint32_t allocationType, uint32_t protection) {
    return VirtualAlloc(reinterpret_cast<void*>(address), size, allocationType, protection);
}

bool releasePages(void* address, size_t size, uint32_t freeType) {
    return VirtualFree(address, size, freeType) != 0;
}

bool protectPages(void* address, size_t size, uint32_t protection) {
    DWORD old;
    return VirtualProtect(address, size, protection, &old) != 0;
}

void restrictLibrariesToSystemFolder() { SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32); }

void* loadSystemLibrary(const char* name) { return LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32); }

uintptr_t systemLibraryFunction(void* library, const char* name, uint16_t ordinal) {
    const char* which = name ? name : reinterpret_cast<const char*>(static_cast<uintptr_t>(ordinal));
    return reinterpret_cast<uintptr_t>(GetProcAddress(static_cast<HMODULE>(library), which));
}

void freeSystemLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

int callModuleEntry(uintptr_t function, uintptr_t base, uint32_t reason) {
    using Entry = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);
    return reinterpret_cast<Entry>(function)(reinterpret_cast<HINSTANCE>(base), reason, nullptr);
}

void setThreadNotification(void (*notify)(bool)) { threadNotification = notify; }

}  // namespace platform
