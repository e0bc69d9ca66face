#pragma once
// One folder as the page's own folder chooser shows it.
#include <string>
#include <vector>

namespace view {

struct FolderListing {
    std::wstring path;                 // the folder, absolute; empty for the starting point
    std::wstring parent;               // the folder above; empty at a root and at the starting point
    std::vector<std::wstring> names;   // its subfolders' names; at the starting point full paths
    bool readable = true;              // false when the folder could not be listed
};

// The subfolders of `path`, sorted without regard to case, hidden ones
// (".wine") after the others. An empty path lists where walking starts: the
// file system's roots and the user's home folder.
FolderListing listFolders(const std::wstring& path);

}  // namespace view
