/*
 * Shows the shell folder browser and lets a caller-given check decide on each selection change
 * whether OK is enabled. chooseFolder passes a Selection holding a pointer to the check through
 * the dialog's lParam, and onDialogEvent reads it back on every event, so the check must live
 * until the dialog closes. COM is started for the call and stopped only if this call started it.
 * fileSystemRoots lists the roots of drives of the kinds a user could pick.
 */
#include "platform/folder_dialog.h"

#include <windows.h>
#include <shlobj.h>

namespace platform {
namespace {

// Lives on chooseFolder's stack for the dialog's whole life and holds a pointer to the check, not
// a copy.
struct Selection {
    const std::function<bool(const std::wstring&)>* acceptable;
};

// Gives nullopt for shell items with no file-system path, such as virtual folders.
std::optional<std::wstring> pathOf(PCIDLIST_ABSOLUTE item) {
    wchar_t path[MAX_PATH * 4];
    // Long paths: SHGetPathFromIDListEx takes the buffer's size.
    if (!SHGetPathFromIDListEx(item, path, static_cast<DWORD>(std::size(path)), GPFIDL_DEFAULT)) return std::nullopt;
    return std::wstring(path);
}

int CALLBACK onDialogEvent(HWND dialog, UINT message, LPARAM parameter, LPARAM data) {
    auto* selection = reinterpret_cast<Selection*>(data);
    switch (message) {
        case BFFM_INITIALIZED:
            // The page is a browser window of another process: without this
            // the dialog may open behind it.
            SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            SetForegroundWindow(dialog);
            // OK starts disabled and stays so until a selection passes the check.
            SendMessageW(dialog, BFFM_ENABLEOK, 0, FALSE);
            break;
        case BFFM_SELCHANGED: {
            const auto path = pathOf(reinterpret_cast<PCIDLIST_ABSOLUTE>(parameter));
            bool ok = false;
            try {
                // A selection with no file-system path is refused without calling the check.
                ok = path && (*selection->acceptable)(*path);
            } catch (...) {
                ok = false;  // a check that fails accepts nothing
            }
            SendMessageW(dialog, BFFM_ENABLEOK, 0, ok ? TRUE : FALSE);
            break;
        }
        default: break;
    }
    return 0;
}

}  // namespace

bool hasFolderDialog() { return true; }

// Returns nullopt when the user cancels or the chosen item has no file-system path.
std::optional<std::wstring> chooseFolder(const std::function<bool(const std::wstring&)>& acceptable) {
    // A failure such as RPC_E_CHANGED_MODE leaves COM as it was; only success, S_OK or S_FALSE, is
    // balanced by CoUninitialize below.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Selection selection{&acceptable};
    BROWSEINFOW info{};
    info.hwndOwner = nullptr;
    info.lpszTitle = L"";
    // Only file-system folders can be chosen, and the network view stops at the domain.
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN;
    info.lpfn = onDialogEvent;
    info.lParam = reinterpret_cast<LPARAM>(&selection);
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    std::optional<std::wstring> path;
    if (chosen) {
        path = pathOf(chosen);
        CoTaskMemFree(chosen);
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return path;
}

std::vector<std::wstring> fileSystemRoots() {
    std::vector<std::wstring> roots;
    const DWORD drives = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (!(drives & (1u << i))) continue;
        std::wstring root{static_cast<wchar_t>(L'A' + i), L':', L'\\'};
        const UINT type = GetDriveTypeW(root.c_str());
        if (type == DRIVE_FIXED || type == DRIVE_REMOVABLE || type == DRIVE_REMOTE || type == DRIVE_RAMDISK)
            roots.push_back(std::move(root));
    }
    return roots;
}

}  // namespace platform
