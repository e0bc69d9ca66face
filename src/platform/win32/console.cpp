#include "platform/console.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/system_error.h"

namespace platform {
namespace {

// WriteFile may write less than asked (a pipe, a console): it is called until
// everything is written, as POSIX write is.
std::error_code writeAll(DWORD stream, const char* data, size_t size) {
    const HANDLE handle = GetStdHandle(stream);
    if (handle == INVALID_HANDLE_VALUE) return lastSystemError();
    if (!handle) return std::make_error_code(std::errc::bad_file_descriptor);
    while (size > 0) {
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD done = 0;
        if (!WriteFile(handle, data, chunk, &done, nullptr)) return lastSystemError();
        if (done == 0) return std::make_error_code(std::errc::io_error);
        data += done;
        size -= done;
    }
    return {};
}

}  // namespace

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

std::error_code writeStandardOutput(const void* data, size_t size) {
    return writeAll(STD_OUTPUT_HANDLE, static_cast<const char*>(data), size);
}

std::error_code writeStandardError(std::string_view utf8) {
    return writeAll(STD_ERROR_HANDLE, utf8.data(), utf8.size());
}

}  // namespace platform
