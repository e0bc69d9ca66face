#pragma once
// The cipher of the package's XML chunks: AES-256 in CBC mode under one fixed
// key and a zero initialisation vector. Plain text is padded with zero bytes to
// a whole number of blocks and no padding length is stored, so readers of the
// deciphered text stop at its first zero byte.
#include <vector>

namespace PackageCipher {

// Appends zero bytes up to the next multiple of 16 (none when already whole).
void PadToBlocks(std::vector<char>& data);
// In place; the length must be a multiple of 16 (CryptographyException otherwise).
void Encipher(std::vector<char>& data);
void Decipher(std::vector<char>& data);

}  // namespace PackageCipher
