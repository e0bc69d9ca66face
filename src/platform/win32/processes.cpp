#include "platform/processes.h"

#include <windows.h>
#include <tlhelp32.h>

namespace platform {

std::optional<uint32_t> findProcessByExecutableName(const std::wstring& executableName) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return std::nullopt;
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof entry;
    uint32_t found = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (executableName == entry.szExeFile) {
            found = entry.th32ProcessID;
            break;
        }
    }
    CloseHandle(snapshot);
    return found;
}

}  // namespace platform
