/*
 * Finds the first running process whose executable name equals the given one, ignoring case, by
 * walking a snapshot of all processes.
 */
#include "platform/processes.h"

#include <windows.h>
#include <tlhelp32.h>

#include "platform/system_error.h"

namespace platform {

// A result of 0 means no process matched.
Result<uint32_t> findProcessByExecutableName(const std::wstring& executableName) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return lastSystemError();
    PROCESSENTRY32W entry;
    // The size must be set before the first call, or Process32FirstW fails.
    entry.dwSize = sizeof entry;
    uint32_t found = 0;
    BOOL more = Process32FirstW(snapshot, &entry);
    for (; more; more = Process32NextW(snapshot, &entry)) {
        // The comparison is ordinal and ignores case; no locale rules apply.
        if (CompareStringOrdinal(executableName.c_str(), -1, entry.szExeFile, -1, TRUE) == CSTR_EQUAL) {
            found = entry.th32ProcessID;
            break;
        }
    }
    // The walk ends at the end of the list, or early when the system fails.
    const std::error_code error = more || GetLastError() == ERROR_NO_MORE_FILES ? std::error_code() : lastSystemError();
    CloseHandle(snapshot);
    if (error) return error;
    return found;
}

}  // namespace platform
