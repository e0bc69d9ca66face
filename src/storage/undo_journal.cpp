#include "storage/undo_journal.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "errors/error.h"
#include "platform/file_replacement.h"
#include "platform/file_system.h"
#include "platform/little_endian.h"
#include "platform/system_error.h"
#include "storage/crc32.h"

namespace {

// Layout: a 24-byte head ("GSUNDO01", the original size in two 32-bit halves,
// the owner's length, the CRC of those 20 bytes and the owner), the owner's
// bytes, then records: offset (two halves), length, CRC of those 12 bytes and
// the data, then the data.
constexpr char kMagic[8] = {'G', 'S', 'U', 'N', 'D', 'O', '0', '1'};
constexpr size_t kHeadSize = 24;
constexpr uint32_t kMaxOwner = 1024;
constexpr size_t kRecordHeadSize = 16;
// Regions are saved in pieces of at most this many bytes.
constexpr uint64_t kPiece = 1 << 20;

[[noreturn]] void fail(const char* message, const std::error_code& error = {}) {
    throw FileException(message, error ? platform::describeError(error) : std::string());
}

void put64(unsigned char* p, uint64_t value) {
    platform::writeLe32(p, static_cast<uint32_t>(value));
    platform::writeLe32(p + 4, static_cast<uint32_t>(value >> 32));
}

uint64_t get64(const unsigned char* p) { return uint64_t{platform::readLe32(p)} | uint64_t{platform::readLe32(p + 4)} << 32; }

// Reads exactly `size` bytes; false at a short read (a torn end).
bool readExactly(platform::NativeFile& file, void* buffer, size_t size) {
    const auto got = file.read(buffer, size);
    if (!got) fail("Can't read the undo file", got.error());
    return *got == size;
}

// Reads the head and the owner; nullopt when they are torn or damaged (the
// change they would guard never started).
std::optional<std::string> readHead(platform::NativeFile& journal, uint64_t& originalSize) {
    unsigned char head[kHeadSize];
    if (!readExactly(journal, head, kHeadSize) || std::memcmp(head, kMagic, 8) != 0) return std::nullopt;
    const uint32_t ownerSize = platform::readLe32(head + 16);
    if (ownerSize > kMaxOwner) return std::nullopt;
    std::string owner(ownerSize, '\0');
    if (!readExactly(journal, owner.data(), ownerSize)) return std::nullopt;
    if (platform::readLe32(head + 20) != crc32(crc32(0, head, 20), owner.data(), owner.size())) return std::nullopt;
    originalSize = get64(head + 8);
    return owner;
}

void flushFolderOf(const std::wstring& path) {
    const std::wstring folder = platform::parentFolder(path);
    if (auto error = platform::flushDirectory(folder.empty() ? L"." : folder)) fail("Can't flush the folder", error);
}

}  // namespace

std::wstring UndoJournal::PathFor(const std::wstring& target) { return target + L".gsundo"; }

bool UndoJournal::Pending(const std::wstring& target) {
    const auto kind = platform::fileKind(PathFor(target));
    return !kind || *kind != platform::FileKind::None;
}

void UndoJournal::Restore(const std::wstring& target) {
    const std::wstring path = PathFor(target);
    const auto kind = platform::fileKind(path);
    if (!kind) fail("Can't read the undo file", kind.error());
    if (*kind == platform::FileKind::None) return;
    if (*kind != platform::FileKind::File) fail("The undo file is not a plain file");

    platform::NativeFile journal;
    if (auto error = journal.open(path, platform::FileMode::Read)) fail("Can't open the undo file", error);
    uint64_t originalSize = 0;
    if (readHead(journal, originalSize)) {
        platform::NativeFile file;
        if (auto error = file.open(target, platform::FileMode::ReadWrite)) fail("Can't open the file to restore", error);
        std::vector<unsigned char> data;
        for (unsigned char record[kRecordHeadSize]; readExactly(journal, record, kRecordHeadSize);) {
            const uint64_t offset = get64(record);
            const uint32_t length = platform::readLe32(record + 8);
            if (length > kPiece) break;
            data.resize(length);
            if (!readExactly(journal, data.data(), length)) break;
            if (platform::readLe32(record + 12) != crc32(crc32(0, record, 12), data.data(), length)) break;
            if (offset + length > originalSize) break;  // never written so: damaged
            auto at = file.seek(static_cast<int64_t>(offset), platform::SeekOrigin::Begin);
            if (!at) fail("Can't restore the file", at.error());
            if (auto error = file.write(data.data(), length)) fail("Can't restore the file", error);
        }
        if (auto error = file.setSize(originalSize)) fail("Can't restore the file", error);
        if (auto error = file.flush()) fail("Can't restore the file", error);
    }
    journal.close();
    // Only once the file is back on the disk may the undo file go.
    if (auto error = platform::removeFile(path)) fail("Can't remove the undo file", error);
    flushFolderOf(path);
}

std::optional<std::string> UndoJournal::Owner(const std::wstring& target) {
    const std::wstring path = PathFor(target);
    const auto kind = platform::fileKind(path);
    if (!kind || *kind != platform::FileKind::File) return std::nullopt;
    platform::NativeFile journal;
    if (journal.open(path, platform::FileMode::Read)) return std::nullopt;
    uint64_t originalSize = 0;
    return readHead(journal, originalSize);
}

void UndoJournal::DiscardFor(const std::wstring& target) {
    const std::wstring path = PathFor(target);
    if (auto error = platform::removeFile(path)) fail("Can't remove the undo file", error);
    flushFolderOf(path);
}

void UndoJournal::Begin(const std::wstring& target, uint64_t originalSize, const std::string& owner) {
    if (Active()) fail("The undo file is open already");
    if (owner.size() > kMaxOwner) fail("The undo file's owner is too long");
    const std::wstring path = PathFor(target);
    if (auto error = journal_.open(path, platform::FileMode::CreateNew)) fail("Can't create the undo file", error);
    target_ = target;
    originalSize_ = originalSize;
    written_ = 0;
    saved_.clear();
    unsigned char head[kHeadSize] = {};
    std::memcpy(head, kMagic, 8);
    put64(head + 8, originalSize);
    platform::writeLe32(head + 16, static_cast<uint32_t>(owner.size()));
    platform::writeLe32(head + 20, crc32(crc32(0, head, 20), owner.data(), owner.size()));
    try {
        append(head, kHeadSize);
        append(owner.data(), owner.size());
        if (auto error = journal_.flush()) fail("Can't write the undo file", error);
    } catch (...) {
        // No change has begun: an undo file that never got whole goes.
        journal_.close();
        (void)platform::removeFile(path);
        throw;
    }
    // The new name must outlive a crash, or the change it guards could not be found.
    flushFolderOf(path);
}

void UndoJournal::SaveRegion(BasicFile& target, uint64_t offset, uint64_t length) {
    if (!Active()) fail("The undo file is not open");
    const uint64_t end = std::min(offset + length, originalSize_);
    // The parts of [offset, end) not saved yet, in order.
    std::vector<std::pair<uint64_t, uint64_t>> missing;
    uint64_t at = offset;
    for (const auto& [savedStart, savedEnd] : saved_) {
        if (at >= end) break;
        if (savedEnd <= at) continue;
        if (savedStart > at) missing.emplace_back(at, std::min(savedStart, end));
        at = std::max(at, savedEnd);
    }
    if (at < end) missing.emplace_back(at, end);
    if (missing.empty()) return;

    std::vector<unsigned char> data;
    for (const auto& [start, stop] : missing) {
        for (uint64_t piece = start; piece < stop; piece += kPiece) {
            const uint32_t size = static_cast<uint32_t>(std::min(kPiece, stop - piece));
            data.resize(kRecordHeadSize + size);
            target.Seek(static_cast<uint32_t>(piece), SeekFrom::kBegin);
            for (uint32_t got = 0; got < size;) {
                const uint32_t n = target.Read(data.data() + kRecordHeadSize + got, size - got);
                if (n == 0) fail("The file ended before the region to save");
                got += n;
            }
            put64(data.data(), piece);
            platform::writeLe32(data.data() + 8, size);
            platform::writeLe32(data.data() + 12, crc32(crc32(0, data.data(), 12), data.data() + kRecordHeadSize, size));
            append(data.data(), data.size());
        }
        saved_.emplace_back(start, stop);
    }
    std::sort(saved_.begin(), saved_.end());
    if (auto error = journal_.flush()) fail("Can't write the undo file", error);
}

void UndoJournal::append(const void* data, size_t size) {
    if (auto error = journal_.write(data, size)) fail("Can't write the undo file", error);
    written_ += size;
}

void UndoJournal::Discard() {
    if (!Active()) return;
    journal_.close();
    const std::wstring path = PathFor(target_);
    if (auto error = platform::removeFile(path)) fail("Can't remove the undo file", error);
    // The change is complete. Should the removal not outlive a crash, the
    // next open undoes the change: an older state, but a whole one; so a
    // failed flush here is no failure of the change.
    const std::wstring folder = platform::parentFolder(path);
    (void)platform::flushDirectory(folder.empty() ? L"." : folder);
}

void UndoJournal::Release() { journal_.close(); }
