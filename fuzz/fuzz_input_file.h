#pragma once
// The readers under test open files by path; each fuzz input is written to
// one scratch file first.
#include <cstddef>
#include <cstdint>
#include <string>

// Writes the input to this process's scratch file and returns its path.
const std::wstring& writeFuzzInput(const uint8_t* data, size_t size);
