#pragma once
#include <string>
#include <vector>

// The data resources carried inside the running executable.
class IWinResStorage {
public:
    virtual ~IWinResStorage() = default;
    virtual std::vector<char> LoadFile(const std::wstring& name) = 0;
    virtual bool HasFile(const std::wstring& name) = 0;
};
