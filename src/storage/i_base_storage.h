/*
 * Declares the storage interface that hands out read and write streams for named chunks, and that
 * checks for or lists chunk names.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "storage/i_storage_stream.h"

// A store of named chunks of bytes.
class IBaseStorage {
public:
    virtual ~IBaseStorage() = default;
    virtual std::unique_ptr<IStorageStream> GetStreamForReading(const std::wstring& name) = 0;
    virtual std::unique_ptr<IStorageStream> GetStreamForWriting(const std::wstring& name) = 0;
    virtual bool HasChunk(const std::wstring& name) = 0;
    virtual std::vector<std::wstring> GetChunkNames() = 0;
};
