#pragma once
// The check tail that closes a package file the installer runs from: the
// SHA-1 of every byte before it, XORed with a fixed 20-byte mask, then '*'.
// It takes the place of the random closing tail of a container, so the
// container's table is still found where it was.
#include <cstdint>
#include <string>
#include <vector>

namespace CheckTail {

constexpr uint32_t kSize = 21;

// The 20-byte mask shared by the package builder and the validator.
std::vector<char> Mask();
// The 21 tail bytes for a digest of the bytes before the tail.
std::vector<char> ForDigest(const std::vector<char>& digest);
// Overwrites the last 21 bytes of a finished container file with the check
// tail computed over the bytes before them.
void Seal(const std::wstring& path);

}  // namespace CheckTail
