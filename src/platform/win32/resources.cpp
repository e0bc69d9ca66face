#include "platform/resources.h"

#include <windows.h>

namespace platform {

ResourceBytes findDataResource(const std::wstring& name) {
    // Windows compares resource names without regard to case.
    HRSRC found = FindResourceW(nullptr, name.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (!found) return {};
    const DWORD size = SizeofResource(nullptr, found);
    HGLOBAL loaded = LoadResource(nullptr, found);
    if (!loaded) return {};
    const void* locked = LockResource(loaded);
    if (!locked) return {};
    return {static_cast<const char*>(locked), size};
}

}  // namespace platform
