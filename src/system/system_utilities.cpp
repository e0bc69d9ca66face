/*
 * Answers questions about the running executable, the process list, the user's language and the
 * local year through platform calls. Each platform failure becomes a SystemUtilitiesException that
 * names the operation and carries the system's reason.
 */
#include "system/system_utilities.h"

#include "errors/application_exception.h"
#include "platform/processes.h"
#include "platform/system_info.h"

namespace SystemUtilities {
namespace {

ApplicationException failure(const wchar_t* name, const wchar_t* text, const std::wstring& info,
                             const std::error_code& error) {
    return ApplicationException(L"SystemUtilitiesException", name, text, info, systemReason(error));
}

}  // namespace

std::wstring getExecutablePath() {
    auto path = platform::executablePath();
    if (!path)
        throw failure(L"SYSTEM_UTILITIES_GET_FULL_PATH_TO_CURRENT_EXE", L"Cannot get the path to the current exe-file",
                      {}, path.error());
    return *path;
}

std::wstring getExecutableFolder() {
    const std::wstring path = getExecutablePath();
    // Both separators are searched, so L"C:\\a\\b.exe" gives L"C:\\a" and L"dir/b" gives L"dir". A
    // bare name comes back unchanged.
    const size_t at = path.find_last_of(L"\\/");
    return at == std::wstring::npos ? path : path.substr(0, at);
}

// The platform answers "en" where the system names no language, so there is
// no failure to report here.
std::wstring getSystemLanguage() { return platform::userLanguage(); }

uint32_t findProcess(const std::wstring& executableName) {
    // A zero id is a normal answer here; only a failed search throws.
    auto id = platform::findProcessByExecutableName(executableName);
    if (!id)
        throw failure(L"SYSTEM_UTILITIES_FIND_PROCESS", L"Cannot verify a process launching", executableName,
                      id.error());
    return *id;
}

uint32_t getCertificateAreaSize() {
    const auto size = platform::ownCertificateAreaSize();
    if (!size) throw failure(L"SYSTEM_UTILITIES_GET_SIGN_SIZE", L"Cannot make a digital sign size", {}, size.error());
    return *size;
}

// The year is formatted as plain decimal digits, with no padding or separators.
std::wstring getCurrentYear() { return std::to_wstring(platform::currentLocalYear()); }

}  // namespace SystemUtilities
