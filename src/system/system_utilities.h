#pragma once
// The few facts about the system the program asks for; failures are
// SystemUtilitiesException.
#include <cstdint>
#include <string>

namespace SystemUtilities {

std::wstring getExecutablePath();
// The executable's path up to its last separator; the whole path if it has none.
std::wstring getExecutableFolder();
// ISO 639 name of the user's language, lowercase letters only; "en" when the
// system names none.
std::wstring getSystemLanguage();
// Identifier of a running process with that executable name, letter case
// aside; 0 if none.
uint32_t findProcess(const std::wstring& executableName);
// Size of the running executable's certificate table; 0 when unsigned.
uint32_t getCertificateAreaSize();
std::wstring getCurrentYear();

}  // namespace SystemUtilities
