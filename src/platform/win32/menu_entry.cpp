/*
 * Creates and removes shortcuts under the current user's Programs folder. A group such as A\B is
 * split into nested folders, which are created in turn, and a .lnk file is written there through
 * the shell link COM object. ComScope holds COM open for the call, and ComPointer releases each
 * interface. Removal deletes the shortcut, then climbs its parent folders and removes each one
 * while it is empty, never the Programs folder or anything outside it. fromHresult turns shell
 * HRESULTs into error codes.
 */
#include "platform/menu_entry.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <vector>

#include "platform/file_replacement.h"
#include "platform/file_system.h"
#include "platform/system_error.h"

namespace platform {
namespace {

std::error_code fromHresult(HRESULT result) {
    // A wrapped Win32 error is unwrapped to its code, so 0x80070005 gives 5; any other HRESULT is
    // passed whole as the system error value.
    if (HRESULT_FACILITY(result) == FACILITY_WIN32) return systemError(HRESULT_CODE(result));
    return systemError(static_cast<int>(result));
}

Result<std::wstring> programsFolder() {
    wchar_t folder[MAX_PATH];
    // CSIDL_FLAG_CREATE has the shell create the folder if it is missing; the buffer is MAX_PATH
    // characters as the call requires.
    const HRESULT result = SHGetFolderPathW(nullptr, CSIDL_PROGRAMS | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                            folder);
    if (FAILED(result)) return fromHresult(result);
    return std::wstring(folder);
}

// COM for the calling thread, for as long as the object lives. A thread that
// has COM already in another mode can still use the shell link.
class ComScope {
public:
    ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComScope() {
        // S_FALSE, meaning COM was already started in the same mode, still needs its
        // CoUninitialize, and SUCCEEDED covers it; RPC_E_CHANGED_MODE does not.
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    // Both usable outcomes read as S_OK, so callers need one FAILED check.
    HRESULT error() const { return result_ == RPC_E_CHANGED_MODE || SUCCEEDED(result_) ? S_OK : result_; }

private:
    HRESULT result_;
};

// Owns one interface reference: out() hands the raw slot to a creating call, and the destructor
// releases whatever was put there. Each pointer here is filled once.
template <class T>
class ComPointer {
public:
    ComPointer() = default;
    ~ComPointer() {
        if (p_) p_->Release();
    }
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;
    T* operator->() const { return p_; }
    T** out() { return &p_; }

private:
    T* p_ = nullptr;
};

std::error_code writeShellLink(const std::wstring& path, const std::wstring& target, const std::wstring& description) {
    // Declared before the pointers so it is destroyed after them, and interfaces are released
    // while COM still runs.
    ComScope com;
    if (FAILED(com.error())) return fromHresult(com.error());
    ComPointer<IShellLinkW> link;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                      reinterpret_cast<void**>(link.out()));
    if (FAILED(result)) return fromHresult(result);
    // The working folder is the target's own folder; it is left unset when the target has no
    // parent.
    const std::wstring folder = parentFolder(target);
    // The || chain stops at the first failing call, so result holds that step's code.
    if (FAILED(result = link->SetPath(target.c_str())) ||
        FAILED(result = link->SetDescription(description.c_str())) ||
        (!folder.empty() && FAILED(result = link->SetWorkingDirectory(folder.c_str()))))
        return fromHresult(result);
    ComPointer<IPersistFile> file;
    // Save with TRUE makes the saved file the object's current file.
    if (FAILED(result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.out()))) ||
        FAILED(result = file->Save(path.c_str(), TRUE)))
        return fromHresult(result);
    return {};
}

// The group's folders under the programs folder, outermost first ("A\B"
// gives ...\A and ...\A\B); empty names between separators are skipped.
Result<std::vector<std::wstring>> groupFolders(const std::wstring& group) {
    const auto programs = programsFolder();
    if (!programs) return programs.error();
    std::vector<std::wstring> folders{*programs};
    std::wstring level;
    // A separator is appended so the last name is flushed by the same branch: for A/B the list
    // ends Programs, Programs\A, Programs\A\B.
    for (wchar_t c : group + L"\\") {
        if (c != L'\\' && c != L'/') {
            level.push_back(c);
            continue;
        }
        if (!level.empty()) folders.push_back(folders.back() + L"\\" + level);
        level.clear();
    }
    return folders;
}

}  // namespace

// Computes the path createMenuEntry would write; nothing is created unless the Programs folder
// itself is missing.
Result<std::wstring> menuEntryPath(const std::wstring& group, const std::wstring& name) {
    const auto folders = groupFolders(group);
    if (!folders) return folders.error();
    return folders->back() + L"\\" + name + L".lnk";
}

Result<std::wstring> createMenuEntry(const std::wstring& group, const std::wstring& name, const std::wstring& target,
                                     const std::wstring& description) {
    const auto folders = groupFolders(group);
    if (!folders) return folders.error();
    // Index 0 is the Programs folder, already made by the lookup; deeper folders are created
    // outermost first, so each parent exists. Folders stay in place if a later step fails.
    for (size_t i = 1; i < folders->size(); ++i)
        if (auto error = createDirectory((*folders)[i])) return error;
    const std::wstring path = folders->back() + L"\\" + name + L".lnk";
    if (auto error = writeShellLink(path, target, description)) return error;
    return path;
}

std::error_code removeMenuEntry(const std::wstring& entryPath) {
    // removeFile counts a missing shortcut as removed, so the folders are still tidied.
    if (auto error = removeFile(entryPath)) return error;
    const auto programs = programsFolder();
    if (!programs) return {};  // the entry is gone; its folders may stay
    const std::wstring inside = *programs + L"\\";
    // The group's folders, innermost first, while they are empty; never the
    // programs folder itself or anything outside it.
    for (std::wstring folder = parentFolder(entryPath);
         folder.size() > inside.size() &&
         CompareStringOrdinal(folder.c_str(), static_cast<int>(inside.size()), inside.c_str(),
                              static_cast<int>(inside.size()), TRUE) == CSTR_EQUAL;
         folder = parentFolder(folder))
        if (!RemoveDirectoryW(folder.c_str())) break;
    return {};
}

}  // namespace platform
