#pragma once
// A folder path. Set with type 0 the path names the folder; with type 1 it
// names a file and the folder that holds it is kept.
#include <string>

#include "storage/i_legacy_path.h"

class BasicPath : public ILegacyPath {
public:
    void Set(const std::wstring& path, int type) override;
    std::wstring Get() override;
    bool Exists() override;
    bool Create() override;

private:
    bool set_ = false;
    std::wstring path_;
};

class LegacyPath : public BasicPath {};

// A folder path taken from outside: doubled separators collapsed, no trailing
// separator, and every separator the platform's own.
std::wstring NormalizePath(const std::wstring& path);
