/*
 * Starts one child process and waits for it. start builds a Windows command line by quoting each
 * argument, and ChildProcess keeps only the process handle, stored as an integer in which a
 * negative value means none. wait blocks until the child ends, returns its exit code or -1, and
 * closes the handle, so a second wait returns -1. start and the destructor both wait first, so an
 * earlier child is waited for before a new one starts or the object goes.
 */
#include "platform/process.h"

#include <windows.h>

namespace platform {
namespace {

// Quotes one argument so that the child's command-line parser gives it back
// unchanged: backslashes are literal unless they precede a quote.
std::wstring quoted(const std::wstring& argument) {
    // Empty arguments and those with a space, tab or quote are quoted; the rest pass as they are.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, plus one to escape the quote: a\"b becomes
        // "a\\\"b".
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out.push_back(c);
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

}  // namespace

std::wstring executablePath() {
    std::wstring buffer(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // A result that fills the whole buffer may be cut short, so it counts as failure and gives an
    // empty string, as does a failed call.
    if (n == 0 || n >= buffer.size()) return {};
    buffer.resize(n);
    return buffer;
}

ChildProcess::~ChildProcess() { wait(); }

bool ChildProcess::start(const std::wstring& executable, const std::vector<std::wstring>& arguments) {
    wait();
    // The executable also leads the command line, quoted, as the child's first argument.
    std::wstring commandLine = quoted(executable);
    for (const std::wstring& a : arguments) commandLine += L" " + quoted(a);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    // No handles are inherited; the child gets this process's environment and current folder.
    if (!CreateProcessW(executable.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
        return false;
    // Only the process handle is kept; the thread handle is closed at once.
    CloseHandle(info.hThread);
    handle_ = reinterpret_cast<intptr_t>(info.hProcess);
    return true;
}

int ChildProcess::wait() {
    if (handle_ < 0) return -1;
    const HANDLE process = reinterpret_cast<HANDLE>(handle_);
    handle_ = -1;
    DWORD code = 0;
    const bool ok = WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return ok ? static_cast<int>(code) : -1;
}

}  // namespace platform
