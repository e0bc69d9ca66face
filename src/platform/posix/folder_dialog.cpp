#include "platform/folder_dialog.h"

namespace platform {

// Desktop folder dialogs (zenity, kdialog) cannot keep OK disabled on a
// folder the game check refuses, so the page draws its own chooser.
bool hasFolderDialog() { return false; }

std::optional<std::wstring> chooseFolder(const std::function<bool(const std::wstring&)>&) { return std::nullopt; }

std::vector<std::wstring> fileSystemRoots() { return {L"/"}; }

}  // namespace platform
