#include "platform/self_deletion.h"

#include <windows.h>

#include <string>

#include "platform/file_system.h"
#include "platform/hex_text.h"
#include "platform/native_file.h"
#include "platform/secure_random.h"
#include "platform/system_error.h"
#include "platform/text_encoding.h"

namespace platform {

namespace {

// A path inside double quotes in a batch file: '%' would start a variable.
std::wstring quoted(const std::wstring& path) {
    std::wstring text = L"\"";
    for (wchar_t c : path) {
        if (c == L'%') text += L"%%";
        else text += c;
    }
    return text + L"\"";
}

std::wstring randomName() {
    unsigned char bytes[8];
    if (fillSecureRandom(bytes, sizeof bytes)) {
        const ULONGLONG ticks = GetTickCount64() ^ GetCurrentProcessId();
        for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(ticks >> (8 * i));
    }
    const std::string hex = hexText(bytes, sizeof bytes);
    return L"gearsmithy-cleanup-" + std::wstring(hex.begin(), hex.end()) + L".bat";
}

}  // namespace

std::error_code deleteAfterExit(const std::vector<std::wstring>& files, const std::wstring& folder) {
    std::wstring script = L"@echo off\r\nset tries=0\r\n:retry\r\n";
    std::wstring allGone;
    for (const std::wstring& file : files) {
        script += L"if exist " + quoted(file) + L" del /f /q " + quoted(file) + L" >nul 2>nul\r\n";
        allGone += L"if not exist " + quoted(file) + L" ";
    }
    script += allGone + L"goto done\r\n";
    script += L"set /a tries+=1\r\nif %tries% geq 60 goto done\r\n";
    // About a second between tries, without a console to wait on.
    script += L"ping -n 2 127.0.0.1 >nul\r\ngoto retry\r\n:done\r\n";
    if (!folder.empty()) script += L"rmdir " + quoted(folder) + L" >nul 2>nul\r\n";
    script += L"(goto) 2>nul & del \"%~f0\"\r\n";

    const std::wstring path = temporaryFolder() + L"\\" + randomName();
    {
        NativeFile file;
        if (const auto error = file.open(path, FileMode::CreateNew)) return error;
        // The batch file is read in the console's code page; paths outside
        // ASCII keep their meaning in the ANSI code page of the system.
        const int size = WideCharToMultiByte(CP_OEMCP, 0, script.c_str(), static_cast<int>(script.size()), nullptr, 0,
                                             nullptr, nullptr);
        std::string bytes(static_cast<size_t>(size), '\0');
        WideCharToMultiByte(CP_OEMCP, 0, script.c_str(), static_cast<int>(script.size()), bytes.data(), size, nullptr,
                            nullptr);
        if (const auto error = file.write(bytes.data(), bytes.size())) return error;
    }
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return lastSystemError();
    const std::wstring cmd = std::wstring(system) + L"\\cmd.exe";
    // cmd /c keeps the outer quotes' content as the command when the whole
    // of it is quoted once more.
    std::wstring commandLine = L"\"" + cmd + L"\" /d /c \"\"" + path + L"\"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(cmd.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process))
        return lastSystemError();
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return {};
}

}  // namespace platform
