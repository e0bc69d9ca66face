/*
 * Maps the archive interface onto a folder: each entry name becomes a path directly inside it, and
 * adding or extracting an entry is a file copy. Open must run first, because it sets the folder
 * that every path is built on. Names that are not plain file names make pathOf throw Error, while
 * HasFile and DeleteFile simply skip them.
 */
#include "archives/common_folder_archive.h"

#include "errors/error.h"
#include "platform/file_system.h"
#include "storage/legacy_file.h"
#include "storage/legacy_path.h"

namespace {

// Each byte becomes the character with the same value, with no multibyte decoding, so UTF-8 names
// do not come through as their characters.
std::wstring widen(const std::string& name) {
    std::wstring wide;
    wide.reserve(name.size());
    for (unsigned char c : name) wide.push_back(static_cast<wchar_t>(c));
    return wide;
}

// A name that stays inside the folder: no separators, no drive or stream
// colon, and not one of the folder's own links.
bool isPlainFileName(const std::wstring& name) {
    return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"\\/:") == std::wstring::npos &&
           name.find(L'\0') == std::wstring::npos;
}

}  // namespace

bool CommonFolderArchive::Open(const std::wstring& path) {
    const std::wstring normal = NormalizePath(path);
    LegacyPath folder;
    folder.Set(normal, 0);
    if (!folder.Exists()) folder.Create();
    folder_ = normal;
    open_ = true;
    return true;
}

std::wstring CommonFolderArchive::pathOf(const std::wstring& name) const {
    if (!isPlainFileName(name)) throw Error("Invalid file name for folder archive");
    return folder_ + platform::preferredSeparator() + name;
}

bool CommonFolderArchive::ExtractFile(const std::wstring& name, const std::wstring& destinationPath) {
    const std::wstring source = pathOf(name);
    // A source that cannot be opened counts as absent: the call reports success and copies
    // nothing.
    if (!LegacyFile().CanOpen(source)) return true;
    return !platform::copyFile(source, destinationPath);
}

bool CommonFolderArchive::AddFile(const std::wstring& name, const std::wstring& sourcePath) {
    return !platform::copyFile(sourcePath, pathOf(name));
}

bool CommonFolderArchive::HasFile(const std::string& name) {
    const std::wstring wide = widen(name);
    return isPlainFileName(wide) && LegacyFile().CanOpen(pathOf(wide));
}

void CommonFolderArchive::DeleteFile(const std::string& name) {
    const std::wstring wide = widen(name);
    if (isPlainFileName(wide)) (void)platform::removeFile(pathOf(wide));
}
