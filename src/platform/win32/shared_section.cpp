/*
 * Opens or creates a named memory section backed by the paging file and maps a view of it,
 * reporting whether the section already existed. open closes any earlier section first. It stores
 * the mapping handle and view in State only once both succeed. close unmaps and closes them, and
 * the destructor calls close. view returns null while nothing is open.
 */
#include "platform/shared_section.h"

#include <windows.h>

#include "platform/system_error.h"

namespace platform {

struct SharedSection::State {
    HANDLE mapping = nullptr;
    void* view = nullptr;
};

SharedSection::SharedSection() = default;
SharedSection::~SharedSection() { close(); }

void* SharedSection::view() const { return state_ ? state_->view : nullptr; }

SharedSection::Opening SharedSection::open(const std::wstring& name, size_t size) {
    close();
    HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
    bool existing = mapping != nullptr;
    if (existing) {
        CloseHandle(mapping);
        mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
        if (!mapping) return {Opened::CannotOpenExisting, lastSystemError()};
    } else {
        mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(size),
                                     name.c_str());
        if (!mapping) return {Opened::CannotCreate, lastSystemError()};
        // Another process may have created it between the two calls.
        existing = GetLastError() == ERROR_ALREADY_EXISTS;
    }
    // If mapping the view fails, the handle is closed and the failure is reported under the branch
    // taken, existing or newly created.
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, size);
    if (!view) {
        const std::error_code error = lastSystemError();
        CloseHandle(mapping);
        return {existing ? Opened::CannotOpenExisting : Opened::CannotCreate, error};
    }
    state_ = std::make_unique<State>(State{mapping, view});
    return {existing ? Opened::OpenedExisting : Opened::CreatedNew, {}};
}

void SharedSection::close() {
    if (!state_) return;
    UnmapViewOfFile(state_->view);
    CloseHandle(state_->mapping);
    state_.reset();
}

}  // namespace platform
