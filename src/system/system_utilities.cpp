#include "system/system_utilities.h"

#include "errors/application_exception.h"
#include "platform/processes.h"
#include "platform/system_info.h"

namespace SystemUtilities {
namespace {

ApplicationException failure(const wchar_t* name, const wchar_t* text, const std::wstring& info = {}) {
    return ApplicationException(L"SystemUtilitiesException", name, text, info);
}

}  // namespace

std::wstring getExecutablePath() {
    auto path = platform::executablePath();
    if (!path)
        throw failure(L"SYSTEM_UTILITIES_GET_FULL_PATH_TO_CURRENT_EXE", L"Cannot get the path to the current exe-file");
    return *path;
}

std::wstring getExecutableFolder() {
    const std::wstring path = getExecutablePath();
    const size_t at = path.find_last_of(L"\\/");
    return at == std::wstring::npos ? path : path.substr(0, at);
}

std::wstring getSystemLanguage() {
    auto language = platform::userLanguage();
    if (!language) throw failure(L"SYSTEM_UTILITIES_GET_LOCALE", L"Cannot get the system locale");
    return language->substr(0, language->find(L'-'));
}

uint32_t findProcess(const std::wstring& executableName) {
    auto id = platform::findProcessByExecutableName(executableName);
    if (!id) throw failure(L"SYSTEM_UTILITIES_FIND_PROCESS", L"Cannot verify a process launching", executableName);
    return *id;
}

uint32_t getCertificateAreaSize() {
    const auto size = platform::ownCertificateAreaSize();
    if (!size) throw failure(L"SYSTEM_UTILITIES_GET_SIGN_SIZE", L"Cannot make a digital sign size");
    return *size;
}

std::wstring getCurrentYear() { return std::to_wstring(platform::currentLocalYear()); }

}  // namespace SystemUtilities
