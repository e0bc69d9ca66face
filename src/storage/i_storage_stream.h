#pragma once
#include <cstddef>
#include <vector>

// Reads the selected chunk of a storage, or appends to the chunk being written.
class IStorageStream {
public:
    virtual ~IStorageStream() = default;
    // Reads up to `count` bytes into the front of `buffer`; 0 at the end of the chunk.
    virtual size_t Read(std::vector<char>& buffer, size_t count) = 0;
    virtual size_t Write(const std::vector<char>& data) = 0;
    virtual void FinishChunk() = 0;
};
