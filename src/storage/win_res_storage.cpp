/*
 * Finds data resources of the running executable by name, either to copy their bytes out or to
 * report whether one exists.
 */
#include "storage/win_res_storage.h"

#include "errors/application_exception.h"
#include "platform/resources.h"

std::vector<char> WinResStorage::LoadFile(const std::wstring& name) {
    const platform::ResourceBytes bytes = platform::findDataResource(name);
    if (!bytes.data)
        throw ApplicationException(L"WinResStorageException", L"WIN_RES_STORAGE_LOAD_FILE",
                                   L"Cannot load a file from windows resources", name);
    // The result owns its own copy of the resource's bytes.
    return std::vector<char>(bytes.data, bytes.data + bytes.size);
}

bool WinResStorage::HasFile(const std::wstring& name) { return platform::findDataResource(name).data != nullptr; }
