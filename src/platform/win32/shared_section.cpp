#include "platform/shared_section.h"

#include <windows.h>

namespace platform {

SharedSection::~SharedSection() { close(); }

SharedSection::Opened SharedSection::open(const std::wstring& name, size_t size) {
    close();
    HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
    bool existing = mapping != nullptr;
    if (existing) {
        CloseHandle(mapping);
        mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
        if (!mapping) return Opened::CannotOpenExisting;
    } else {
        mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(size),
                                     name.c_str());
        if (!mapping) return Opened::CannotCreate;
        // Another process may have created it between the two calls.
        existing = GetLastError() == ERROR_ALREADY_EXISTS;
    }
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, size);
    if (!view) {
        CloseHandle(mapping);
        return existing ? Opened::CannotOpenExisting : Opened::CannotCreate;
    }
    handle_ = reinterpret_cast<intptr_t>(mapping);
    view_ = view;
    size_ = size;
    return existing ? Opened::OpenedExisting : Opened::CreatedNew;
}

void SharedSection::close() {
    if (!view_) return;
    UnmapViewOfFile(view_);
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = -1;
    view_ = nullptr;
    size_ = 0;
}

}  // namespace platform
