#pragma once
// The CRC-32 of zlib and PNG (reflected polynomial 0xEDB88320): how the undo
// files tell a record written whole from one torn by a crash.
#include <cstddef>
#include <cstdint>

// Continues `crc` (0 to start) over `size` bytes.
uint32_t crc32(uint32_t crc, const void* data, size_t size);
