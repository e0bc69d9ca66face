#pragma once
#include <cstdint>
#include <string>

// One open file with fixed open modes; failures are FileException.
class ILegacyFile {
public:
    virtual ~ILegacyFile() = default;
    virtual bool Open(const std::string& path, int mode) = 0;
    virtual bool Open(const std::wstring& path, int mode) = 0;
    virtual void Close() = 0;
    virtual uint32_t Read(void* buffer, uint32_t count) = 0;
    virtual uint32_t Write(const void* buffer, uint32_t count) = 0;
    virtual uint32_t Seek(uint32_t offset, int origin) = 0;
    virtual uint32_t Tell() = 0;
    virtual bool CanOpen(const std::wstring& path) = 0;
};
