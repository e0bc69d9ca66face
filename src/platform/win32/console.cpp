#include "platform/console.h"

#include <windows.h>
#include <shellapi.h>

namespace platform {

// argv of a narrow main is in the ANSI code page; the wide command line keeps
// every character of a path.
std::vector<std::wstring> commandLineArguments(int, char**) {
    std::vector<std::wstring> args;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return args;
    for (int i = 1; i < count; ++i) args.emplace_back(wide[i]);
    LocalFree(wide);
    return args;
}

bool writeStandardOutput(const void* data, size_t size) {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        DWORD done = 0;
        if (!WriteFile(out, p, static_cast<DWORD>(size), &done, nullptr) || done == 0) return false;
        p += done;
        size -= done;
    }
    return true;
}

void writeStandardError(std::string_view utf8) {
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD done = 0;
    WriteFile(err, utf8.data(), static_cast<DWORD>(utf8.size()), &done, nullptr);
}

}  // namespace platform
