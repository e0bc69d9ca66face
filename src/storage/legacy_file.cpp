/*
 * Implements BasicFile over platform::NativeFile. Mode and origin numbers are checked, then mapped
 * onto platform values, and each platform error becomes a FileException with the system's
 * description. Methods that use the file throw unless it is open. Reads return the count they got,
 * while writes, flushes and resizes either finish or throw.
 */
#include "storage/legacy_file.h"

#include "errors/error.h"
#include "platform/system_error.h"

namespace {

[[noreturn]] void fail(const char* message, const std::error_code& error) {
    throw FileException(message, platform::describeError(error));
}

}  // namespace

bool BasicFile::Open(const std::string& path, int mode) {
    // Narrow paths are taken byte by byte, as the callers that use them expect.
    std::wstring wide;
    wide.reserve(path.size());
    // Each byte becomes the wide character of the same value; e.g. 0xE9 becomes U+00E9.
    for (unsigned char c : path) wide.push_back(static_cast<wchar_t>(c));
    return Open(wide, mode);
}

bool BasicFile::Open(const std::wstring& path, int mode) {
    if (mode < FileOpenMode::kRead || mode > FileOpenMode::kReadDeleteOnClose)
        throw FileException("Wrong file open mode");
    // The number is cast straight to platform::FileMode, so both must number their modes alike.
    openError_ = file_.open(path, static_cast<platform::FileMode>(mode));
    // On failure the error stays in openError_ and path_ keeps its earlier value.
    if (openError_) return false;
    path_ = path;
    return true;
}

void BasicFile::Close() { file_.close(); }

uint32_t BasicFile::Read(void* buffer, uint32_t count) {
    if (!file_.isOpen()) throw FileException("Trying to read from file before opening it");
    const auto n = file_.read(buffer, count);
    // A read shorter than count is not an error; 0 means the end of the file.
    if (!n) fail("File read failure", n.error());
    return static_cast<uint32_t>(*n);
}

uint32_t BasicFile::Write(const void* buffer, uint32_t count) {
    if (!file_.isOpen()) throw FileException("Trying to write to file before opening it");
    if (auto error = file_.write(buffer, count)) fail("File write failure", error);
    // The platform write reports only an error, so success means all count bytes were written.
    return count;
}

uint32_t BasicFile::Seek(uint32_t offset, int origin) {
    if (origin < SeekFrom::kBegin || origin > SeekFrom::kCurrent) throw FileException("Wrong file offset start point");
    if (!file_.isOpen()) throw FileException("Trying to write to file before opening it");
    // Starts as an error value so the variable exists before the switch assigns it.
    platform::Result<uint64_t> position = std::error_code();
    switch (origin) {
        case SeekFrom::kBegin: position = file_.seek(offset, platform::SeekOrigin::Begin); break;
        // For kEnd the offset is a distance back; e.g. Seek(21, kEnd) lands 21 bytes before the
        // end.
        case SeekFrom::kEnd: position = file_.seek(-static_cast<int64_t>(offset), platform::SeekOrigin::End); break;
        default: position = file_.seek(offset, platform::SeekOrigin::Current); break;
    }
    if (!position) fail("Failed to move pointer", position.error());
    // Positions past 4 GiB cannot be answered in 32 bits.
    if (*position > UINT32_MAX) throw FileException("Failed to move pointer");
    return static_cast<uint32_t>(*position);
}

bool BasicFile::CanOpen(const std::wstring& path) {
    platform::NativeFile probe;
    // Opens a separate probe, so this object's own file is left untouched.
    return !probe.open(path, platform::FileMode::Read);
}

uint64_t BasicFile::Size() {
    if (!file_.isOpen()) throw FileException("Trying to read from file before opening it");
    const auto size = file_.size();
    if (!size) fail("File read failure", size.error());
    return *size;
}

void BasicFile::SetSize(uint64_t size) {
    if (!file_.isOpen()) throw FileException("Trying to write to file before opening it");
    if (auto error = file_.setSize(size)) fail("File write failure", error);
}

void BasicFile::Flush() {
    if (!file_.isOpen()) throw FileException("Trying to write to file before opening it");
    if (auto error = file_.flush()) fail("File write failure", error);
}

void BasicFile::WriteZeros(uint64_t count) {
    if (!file_.isOpen()) throw FileException("Trying to write to file before opening it");
    if (auto error = file_.writeZeros(count)) fail("File write failure", error);
}

void BasicFile::CopyRangeTo(BasicFile& destination, uint64_t offset, uint64_t length, ShortSource shortSource) {
    if (!destination.file_.isOpen()) throw FileException("Trying to write to file before opening it");
    // Passes the destination's native file to the overload below.
    CopyRangeTo(destination.file_, offset, length, shortSource);
}

void BasicFile::CopyRangeTo(platform::NativeFile& destination, uint64_t offset, uint64_t length,
                            ShortSource shortSource) {
    // Both the source and the destination must be open.
    if (!file_.isOpen() || !destination.isOpen()) throw FileException("Trying to read from file before opening it");
    const auto copied = file_.copyRangeTo(destination, offset, length);
    if (!copied) fail("File write failure", copied.error());
    if (*copied == length) return;
    // When the source ends early, Fail throws. Otherwise the rest is filled with zeros; e.g. 100
    // bytes asked and 60 copied gives 40 zeros.
    if (shortSource == ShortSource::Fail) throw FileException("File read failure", "the file ends before the range");
    if (auto error = destination.writeZeros(length - *copied)) fail("File write failure", error);
}
