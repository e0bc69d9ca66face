#pragma once
// Whole-file helpers; failures are FileUtilitiesException.
#include <cstdint>
#include <string>
#include <vector>

namespace FileUtilities {

uint64_t GetFileSize(const std::wstring& path);
// The n bytes that end `skip` bytes before the end of the file.
std::vector<char> ReadLastNBytes(const std::wstring& path, uint32_t n, uint32_t skip);
// Copies a file, replacing an existing destination.
void CopyFile(const std::wstring& source, const std::wstring& destination);

}  // namespace FileUtilities
