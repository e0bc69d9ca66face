#include "platform/child_process.h"

#include <windows.h>

namespace platform {
namespace {

// Quotes one argument the way CommandLineToArgvW reads it back.
std::wstring quoted(const std::wstring& argument) {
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

ChildProcess::~ChildProcess() { wait(); }

bool ChildProcess::start(const std::wstring& program, const std::vector<std::wstring>& arguments) {
    wait();
    std::wstring commandLine = quoted(program);
    for (const auto& a : arguments) commandLine += L" " + quoted(a);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
        return false;
    CloseHandle(info.hThread);
    handle_ = reinterpret_cast<intptr_t>(info.hProcess);
    running_ = true;
    return true;
}

std::optional<int> ChildProcess::wait() {
    if (!running_) return std::nullopt;
    running_ = false;
    const HANDLE process = reinterpret_cast<HANDLE>(handle_);
    DWORD code = 0;
    const bool ok = WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code);
    CloseHandle(process);
    if (!ok) return std::nullopt;
    return static_cast<int>(code);
}

void setEnvironmentVariable(const std::string& name, const std::wstring& value) {
    SetEnvironmentVariableW(std::wstring(name.begin(), name.end()).c_str(), value.c_str());
}

}  // namespace platform
