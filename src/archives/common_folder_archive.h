#pragma once
// A plain folder seen as an archive: each file of the archive is a file
// directly inside the folder.
#include "archives/i_game_archive.h"

class CommonFolderArchive : public IGameArchive {
public:
    // Creates the folder with its missing parents; true even when that failed,
    // since the copies that follow report it.
    bool Open(const std::wstring& path) override;
    // True when the folder has no such file (nothing to extract, and no
    // destination is created); false when a file there could not be copied.
    bool ExtractFile(const std::wstring& name, const std::wstring& destinationPath) override;
    // Copies the source into the folder, replacing a file of that name; false
    // when the copy failed.
    bool AddFile(const std::wstring& name, const std::wstring& sourcePath) override;
    bool CreateOptimizedCopy(const std::wstring&) override { return true; }
    void WriteDirectory() override {}
    bool IsOpen() override { return open_; }
    void Close() override { open_ = false; }
    bool HasFile(const std::string& name) override;
    // Failures are ignored: a file that is not there needs no deleting.
    void DeleteFile(const std::string& name) override;
    void PrepareForNewFiles(const std::vector<std::string>&) override {}

    // The folder, normalised.
    const std::wstring& FolderPath() const { return folder_; }

private:
    std::wstring pathOf(const std::wstring& name) const;

    bool open_ = false;
    std::wstring folder_;
};
