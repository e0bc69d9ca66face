#pragma once
// Choosing a folder: the system's own dialog where there is one, and what a
// chooser drawn by the program itself needs to start from.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Whether the system has a folder dialog of its own (Windows).
bool hasFolderDialog();

// The system's folder dialog. Its OK button is enabled exactly on folders
// that `acceptable` accepts, asked anew on each change of selection. The
// chosen folder, or nullopt when the dialog was cancelled or there is none.
std::optional<std::wstring> chooseFolder(const std::function<bool(const std::wstring&)>& acceptable);

// Where walking the file system starts: "/" on POSIX, the drives' roots on
// Windows ("C:\").
std::vector<std::wstring> fileSystemRoots();

}  // namespace platform
