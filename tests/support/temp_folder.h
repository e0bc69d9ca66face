#pragma once
// A fresh folder in the temporary folder, removed with everything in it when
// the test ends.
#include <string>
#include <vector>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& path() const { return path_; }
    // path() joined with a relative name using the platform's separator.
    std::wstring file(const std::wstring& name) const;

private:
    std::wstring path_;
};

std::vector<char> readWholeFile(const std::wstring& path);
void writeWholeFile(const std::wstring& path, const std::vector<char>& bytes);
void writeWholeFile(const std::wstring& path, const std::string& bytes);
void removeTree(const std::wstring& path);

// Points the temporary folder the program uses (platform::temporaryFolder)
// at `path`, for this process and the processes it starts.
void setTemporaryFolder(const std::wstring& path);
