#pragma once
#include <string>

// A folder path that can be checked and created; failures are PathException.
class ILegacyPath {
public:
    virtual ~ILegacyPath() = default;
    virtual void Set(const std::wstring& path, int type) = 0;
    virtual std::wstring Get() = 0;
    virtual bool Exists() = 0;
    virtual bool Create() = 0;
};
