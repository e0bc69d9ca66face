#pragma once
// Reading a program image's headers.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Size of the certificate table recorded in the security directory of a PE
// image's optional header: 0 when the image is not signed (and for an ELF
// image, which has no such table); nullopt when the headers are damaged.
// `headers` are the image's first bytes, as many as the caller has read.
std::optional<uint32_t> certificateTableSize(std::span<const std::byte> headers);
