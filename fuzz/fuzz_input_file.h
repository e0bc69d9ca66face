#pragma once
// The parsers take the input from memory. What works on files by path (an
// IMG archive's operations, a container's chunk streams, saving a
// configuration file) gets one scratch file per process.
#include <cstddef>
#include <cstdint>
#include <string>

// This process's scratch file.
const std::wstring& fuzzScratchPath();

// Writes the input to the scratch file and returns its path.
const std::wstring& writeFuzzInput(const uint8_t* data, size_t size);
