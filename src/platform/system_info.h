#pragma once
// Facts about the running program and its user.
#include <cstdint>
#include <string>

#include "platform/result.h"

namespace platform {

// Full path of the running executable; filename_too_long when the path has
// 260 characters or more (the limit Windows has).
[[nodiscard]] Result<std::wstring> executablePath();

// Identifier of this process, as other processes see it.
uint32_t currentProcessId();

// ISO 639 name of the user's language in lowercase letters ("ru", "en");
// "en" when the system names no language.
std::wstring userLanguage();

// The local calendar year.
int currentLocalYear();

// Size of the certificate table of the running program's image: 0 when it is
// unsigned or not a PE image at all; executable_format_error when its headers
// are damaged, the system's reason when they cannot be read.
[[nodiscard]] Result<uint32_t> ownCertificateAreaSize();

}  // namespace platform
