#include "storage/file_utilities.h"

#include "errors/application_exception.h"
#include "platform/file_system.h"
#include "platform/native_file.h"

namespace FileUtilities {

uint64_t GetFileSize(const std::wstring& path) {
    const auto size = platform::fileSize(path);
    if (!size)
        throw ApplicationException(L"FileUtilitiesException", L"FILE_UTILITIES_GET_FILE_SIZE",
                                   L"Cannot get the size of the file ", path);
    return *size;
}

std::vector<char> ReadLastNBytes(const std::wstring& path, uint32_t n, uint32_t skip) {
    platform::NativeFile file;
    std::vector<char> bytes(n);
    const int64_t back = static_cast<int64_t>(n) + skip;
    if (!file.open(path, platform::FileMode::Read) || file.size() < back ||
        file.seek(-back, platform::SeekOrigin::End) < 0 || file.read(bytes.data(), n) != static_cast<int64_t>(n))
        throw ApplicationException(L"FileUtilitiesException", L"FILE_UTILITIES_READ_LAST_N_BYTES",
                                   L"Cannot read the last n bytes of the file ", path);
    return bytes;
}

void CopyFile(const std::wstring& source, const std::wstring& destination) {
    if (!platform::copyFile(source, destination))
        throw ApplicationException(L"FileUtilitiesException", L"FILE_UTILITIES_COPY_FILE", L"Cannot copy a file",
                                   L"source: " + source + L" dest: " + destination);
}

}  // namespace FileUtilities
