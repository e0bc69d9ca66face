#include "storage/legacy_file.h"

#include "errors/error.h"

bool BasicFile::Open(const std::string& path, int mode) {
    // Narrow paths are taken byte by byte, as the callers that use them expect.
    std::wstring wide;
    wide.reserve(path.size());
    for (unsigned char c : path) wide.push_back(static_cast<wchar_t>(c));
    return Open(wide, mode);
}

bool BasicFile::Open(const std::wstring& path, int mode) {
    if (mode < 0 || mode > 3) throw FileException("Wrong file open mode");
    if (!file_.open(path, static_cast<platform::FileMode>(mode))) return false;
    path_ = path;
    return true;
}

void BasicFile::Close() { file_.close(); }

uint32_t BasicFile::Read(void* buffer, uint32_t count) {
    if (!file_.isOpen()) throw FileException("Trying to read from file before opening it");
    const int64_t n = file_.read(buffer, count);
    if (n < 0) throw FileException("File read failure");
    return static_cast<uint32_t>(n);
}

uint32_t BasicFile::Write(const void* buffer, uint32_t count) {
    if (!file_.isOpen()) throw FileException("Trying to write to file before opening it");
    const int64_t n = file_.write(buffer, count);
    if (n < 0) throw FileException("File write failure");
    return static_cast<uint32_t>(n);
}

uint32_t BasicFile::Seek(uint32_t offset, int origin) {
    if (origin < 0 || origin > 2) throw FileException("Wrong file offset start point");
    if (!file_.isOpen()) throw FileException("Trying to write to file before opening it");
    int64_t position;
    switch (origin) {
        case 0: position = file_.seek(offset, platform::SeekOrigin::Begin); break;
        case 1: position = file_.seek(-static_cast<int64_t>(offset), platform::SeekOrigin::End); break;
        default: position = file_.seek(offset, platform::SeekOrigin::Current); break;
    }
    // Positions past 4 GiB cannot be answered in 32 bits.
    if (position < 0 || position > UINT32_MAX) throw FileException("Failed to move pointer");
    return static_cast<uint32_t>(position);
}

bool BasicFile::CanOpen(const std::wstring& path) {
    platform::NativeFile probe;
    return probe.open(path, platform::FileMode::Read);
}

uint64_t BasicFile::Size() {
    if (!file_.isOpen()) throw FileException("Trying to read from file before opening it");
    const int64_t size = file_.size();
    if (size < 0) throw FileException("File read failure");
    return static_cast<uint64_t>(size);
}
