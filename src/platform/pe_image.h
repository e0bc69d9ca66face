#pragma once
// Reading a program image's headers.
#include <cstdint>
#include <optional>
#include <vector>

// Size of the certificate table recorded in the security directory of a PE
// image's optional header: 0 when the image is not signed (and for an ELF
// image, which has no such table); nullopt when the headers are damaged.
std::optional<uint32_t> certificateTableSize(const std::vector<uint8_t>& headers);
