/*
 * Reads chunks from the package container, optionally deciphering them with PackageCipher, and
 * reads resources from the executable.
 */
#include "storage/common_storage.h"

#include "storage/package_cipher.h"
#include "storage/whole_chunk_reader.h"

CommonStorage::CommonStorage(const std::wstring& path, uint32_t signSize)
    : path_(path),
      storage_(std::make_shared<RepackerStorage>(path, FileOpenMode::kRead, signSize)),
      resources_(std::make_shared<WinResStorage>()) {}

std::vector<char> CommonStorage::ReadDecryptedChunk(const std::wstring& name) {
    std::vector<char> data = ReadWholeChunk(*storage_, name);
    // The chunk is deciphered in place after it has been read whole.
    PackageCipher::Decipher(data);
    return data;
}

std::vector<char> CommonStorage::ReadChunk(const std::wstring& name) { return ReadWholeChunk(*storage_, name); }

std::vector<char> CommonStorage::ReadResource(const std::wstring& name) { return resources_->LoadFile(name); }
