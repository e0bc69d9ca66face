#pragma once
#include <string>

// One short text shared between running processes under a name.
class INamedSharedMemoryStorage {
public:
    virtual ~INamedSharedMemoryStorage() = default;
    virtual std::wstring ReadText() = 0;
    virtual void WriteText(const std::wstring& text) = 0;
    virtual bool ExistedBefore() = 0;
};
