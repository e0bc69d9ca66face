/*
 * Starts a program with quoted arguments through CreateProcessW and keeps only its process handle.
 * wait releases that handle after reading the exit code. start and the destructor both first wait
 * for any child still held. The file also sets and reads variables in the process's own
 * environment block.
 */
#include "platform/child_process.h"

#include <windows.h>

#include "platform/system_error.h"

namespace platform {

struct ChildProcess::State {
    HANDLE process;
};

namespace {

// Quotes one argument the way CommandLineToArgvW reads it back.
std::wstring quoted(const std::wstring& argument) {
    // An argument without a space, tab or quote passes as it is; an empty one needs quotes.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

}  // namespace

ChildProcess::ChildProcess() = default;
ChildProcess::~ChildProcess() { (void)wait(); }

std::error_code ChildProcess::start(const std::wstring& program, const std::vector<std::wstring>& arguments) {
    (void)wait();
    std::wstring commandLine = quoted(program);
    for (const auto& a : arguments) commandLine += L" " + quoted(a);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // Passing the path as the application name means it is used as given, not searched for.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
        return lastSystemError();
    CloseHandle(info.hThread);
    state_ = std::make_unique<State>(State{info.hProcess});
    return {};
}

Result<int> ChildProcess::wait() {
    if (!state_) return std::make_error_code(std::errc::no_child_process);
    const HANDLE process = state_->process;
    // The state is cleared before the wait, so a second wait reports no_child_process and the
    // handle is closed only once.
    state_.reset();
    DWORD code = 0;
    std::error_code error;
    if (WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(process, &code))
        error = lastSystemError();
    CloseHandle(process);
    if (error) return error;
    return static_cast<int>(code);
}

std::error_code setEnvironmentVariable(const std::string& name, const std::wstring& value) {
    // Each byte of the name becomes one wide character.
    return SetEnvironmentVariableW(std::wstring(name.begin(), name.end()).c_str(), value.c_str()) ? std::error_code()
                                                                                                 : lastSystemError();
}

// The process's own environment block, which SetEnvironmentVariableW
// changes; the C library keeps a copy of its own that it does not.
std::optional<std::wstring> environmentVariable(const std::string& name) {
    const std::wstring wide(name.begin(), name.end());
    std::wstring value(64, L'\0');
    for (;;) {
        // Clearing the last error tells an empty value (n is 0 with no error) from a missing
        // variable.
        SetLastError(ERROR_SUCCESS);
        const DWORD n = GetEnvironmentVariableW(wide.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (n == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::wstring();
        }
        if (n < value.size()) return value.substr(0, n);
        // Here n is the size needed including the terminator: a 100-character value first returns
        // 101 against 64, then 100 against 101.
        value.resize(n);
    }
}

}  // namespace platform
