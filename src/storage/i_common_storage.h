#pragma once
#include <string>
#include <vector>

// Where the program reads its data: the package's chunks and its own resources.
class ICommonStorage {
public:
    virtual ~ICommonStorage() = default;
    virtual std::vector<char> ReadDecryptedChunk(const std::wstring& name) = 0;
    virtual std::vector<char> ReadChunk(const std::wstring& name) = 0;
    virtual std::vector<char> ReadResource(const std::wstring& name) = 0;
};
