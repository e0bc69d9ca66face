#pragma once
// One place the installation engine puts game files into: an IMG archive or a
// plain folder. Names inside the archive are wide in ExtractFile and AddFile
// (narrowed by keeping the low byte of each code unit) and narrow elsewhere.
#include <string>
#include <vector>

class IGameArchive {
public:
    virtual bool Open(const std::wstring& path) = 0;
    virtual bool ExtractFile(const std::wstring& name, const std::wstring& destinationPath) = 0;
    virtual bool AddFile(const std::wstring& name, const std::wstring& sourcePath) = 0;
    virtual bool CreateOptimizedCopy(const std::wstring& destinationPath) = 0;
    virtual void WriteDirectory() = 0;
    virtual bool IsOpen() = 0;
    // Lets go of the archive's file without writing anything (what destruction
    // does), so that the caller may replace the file by a rebuilt copy.
    virtual void Close() = 0;
    virtual bool HasFile(const std::string& name) = 0;
    virtual void DeleteFile(const std::string& name) = 0;
    // The names about to be added, so that the directory can make room first.
    virtual void PrepareForNewFiles(const std::vector<std::string>& names) = 0;
    // Declared last so that the operations above keep their slots.
    virtual ~IGameArchive() = default;
};
