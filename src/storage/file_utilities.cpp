/*
 * Wraps platform file calls for size, tail reads and copies. Every failure becomes an
 * ApplicationException carrying the path and, where the platform gave one, the system reason.
 */
#include "storage/file_utilities.h"

#include "errors/application_exception.h"
#include "platform/file_system.h"
#include "platform/native_file.h"

namespace FileUtilities {

uint64_t GetFileSize(const std::wstring& path) {
    const auto size = platform::fileSize(path);
    if (!size)
        throw ApplicationException(L"FileUtilitiesException", L"FILE_UTILITIES_GET_FILE_SIZE",
                                   L"Cannot get the size of the file ", path, systemReason(size.error()));
    return *size;
}

std::vector<char> ReadLastNBytes(const std::wstring& path, uint32_t n, uint32_t skip) {
    const auto failure = [&](const std::error_code& error) {
        return ApplicationException(L"FileUtilitiesException", L"FILE_UTILITIES_READ_LAST_N_BYTES",
                                    L"Cannot read the last n bytes of the file ", path, systemReason(error));
    };
    platform::NativeFile file;
    std::vector<char> bytes(n);
    // Computed in 64 bits so n + skip cannot wrap; e.g. n = 21 and skip = 100 seek 121 bytes back
    // from the end and read 21 bytes there.
    const uint64_t back = uint64_t{n} + skip;
    if (auto error = file.open(path, platform::FileMode::Read)) throw failure(error);
    const auto size = file.size();
    if (!size) throw failure(size.error());
    // A file shorter than n + skip fails with an empty error code instead of seeking before the
    // start.
    if (*size < back) throw failure({});
    if (auto at = file.seek(-static_cast<int64_t>(back), platform::SeekOrigin::End); !at) throw failure(at.error());
    const auto got = file.read(bytes.data(), n);
    if (!got) throw failure(got.error());
    // A short read is a failure too, so the result is always exactly n bytes.
    if (*got != n) throw failure({});
    return bytes;
}

void CopyFile(const std::wstring& source, const std::wstring& destination) {
    if (auto error = platform::copyFile(source, destination))
        throw ApplicationException(L"FileUtilitiesException", L"FILE_UTILITIES_COPY_FILE", L"Cannot copy a file",
                                   L"source: " + source + L" dest: " + destination, systemReason(error));
}

}  // namespace FileUtilities
