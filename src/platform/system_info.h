#pragma once
// Facts about the running program and its user.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Full path of the running executable; nullopt when the system cannot say or
// the path is longer than 259 characters.
std::optional<std::wstring> executablePath();

// ISO 639 name of the user's language ("ru", "en"); nullopt when unknown.
std::optional<std::wstring> userLanguage();

// The local calendar year.
int currentLocalYear();

// Size of the certificate table of the running program's image: 0 when it is
// unsigned or not a PE image at all; nullopt when its headers cannot be read
// or are damaged.
std::optional<uint32_t> ownCertificateAreaSize();

}  // namespace platform
