/*
 * Reads and writes RepackerStorage containers through a single LegacyFile. For reading, the file
 * is opened, the table is located by counting back past the sign size and decoded, and each chunk
 * is then served by selecting its record and reading from its data offset. For writing, each
 * chunk's data and name are appended in turn and recorded, and Close appends the encoded table and
 * a random closing tail. Every stream handed out shares the storage's one file position, selection
 * and pending chunk. Failures are ApplicationException built from kFailures, or FileException.
 */
#include "storage/repacker_storage.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <random>

#include "errors/application_exception.h"
#include "errors/error.h"
#include "platform/text_encoding.h"
#include "storage/string_utilities.h"

namespace {

// This is the same length as kUnsignedSignSize, since an unsigned container's sign area is just
// this tail.
constexpr uint32_t kTailSize = 21;

// Each enumerator indexes kFailures by its value, so the two lists must keep the same order and
// length.
enum class Failure {
    OpenCreate,
    ReadChunkCount,
    NotReadingState,
    NotWritingState,
    GetSectionName,
    GetStreamForReading,
    ReadNonExistentChunk,
    GetChunkNames,
    CorruptedStorage,
    WriteMetadata,
};

struct FailureText {
    const wchar_t* name;
    const wchar_t* text;
};

constexpr FailureText kFailures[] = {
    {L"REPACKER_STORAGE_OPEN_CREATE", L"Cannot open or create a repacker storage"},
    {L"REPACKER_STORAGE_READ_CHUNK_COUNT", L"Cannot read the chunk count"},
    {L"REPACKER_STORAGE_NOT_READING_STATE", L"The repacker storage is not in a reading state"},
    {L"REPACKER_STORAGE_NOT_WRITING_STATE", L"The repacker storage is not in a writing state"},
    {L"REPACKER_STORAGE_GET_SECTION_NAME", L"Cannot get a section name"},
    {L"REPACKER_STORAGE_GET_STREAM_FOR_READING", L"Cannot get a repacker storage stream for reading"},
    {L"REPACKER_STORAGE_READ_NON_EXISTENT_CHUNK", L"Try to read non-existent chunk"},
    {L"REPACKER_STORAGE_GET_CHUNK_NAMES", L"Cannot get chunk names for current storage"},
    {L"REPACKER_STORAGE_CORRUPTED_STORAGE", L"A repacker storage is in a corrupted state"},
    {L"REPACKER_STORAGE_WRITE_METADATA", L"Cannot write the metadata to a repacker storage"},
};

// Builds the exception but does not throw it; callers write throw failure(...).
ApplicationException failure(Failure f, const std::wstring& info = {}, const std::error_code& why = {}) {
    const FailureText& t = kFailures[static_cast<int>(f)];
    return ApplicationException(L"RepackerStorageException", t.name, t.text, info, systemReason(why));
}

// For a reason given as narrow UTF-8 text, such as a FileException's reason, converted to wide
// text lossily.
ApplicationException failure(Failure f, const std::wstring& info, const std::string& reason) {
    const FailureText& t = kFailures[static_cast<int>(f)];
    return ApplicationException(L"RepackerStorageException", t.name, t.text, info, platform::utf8ToWideLossy(reason));
}

// 20 random bytes in 1..100 and a final '*'. The bytes only fill the tail, so
// without a system random source a clock seed serves as well.
void appendClosingTail(std::vector<std::byte>& out) {
    uint32_t seed;
    try {
        std::random_device device;
        seed = device();
    } catch (...) {
        // std::random_device may throw when no source is available; the clock count then seeds the
        // generator instead.
        seed = static_cast<uint32_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    }
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> percent(0, 99);
    // Example: the 21 values percent(generator) + 1 each lie in 1 to 100, and the last is then
    // overwritten, so the tail is 20 nonzero random bytes followed by '*'.
    for (uint32_t i = 0; i < kTailSize; ++i) out.push_back(static_cast<std::byte>(percent(generator) + 1));
    out.back() = std::byte{'*'};
}

}  // namespace

// signSize_ is used only by OpenForReading to locate the table.
RepackerStorage::RepackerStorage(const std::wstring& path, int mode, uint32_t signSize) : signSize_(signSize) {
    if (mode == FileOpenMode::kRead)
        OpenForReading(path);
    else
        OpenForWriting(path);
}

RepackerStorage::~RepackerStorage() {
    try {
        Close();
    } catch (...) {
        // A writer that cared called Close itself.
    }
}

void RepackerStorage::OpenForReading(const std::wstring& path) {
    // The state is reset before Open so that a failed open leaves no stale table or selection
    // behind.
    table_ = {};
    reading_ = hasSelection_ = false;
    if (!file_.Open(path, FileOpenMode::kRead)) throw failure(Failure::OpenCreate, path, file_.OpenError());
    reading_ = true;

    // The counts say how large the table is; that size is checked against the
    // real file size before the table is read, and ContainerTable checks
    // every record, so a damaged table is refused, never followed.
    const uint64_t size = file_.Size();
    const uint64_t sign = signSize_;
    // Positions are 32-bit, so a file larger than 4 GiB cannot be addressed and is refused.
    if (size > UINT32_MAX) throw failure(Failure::OpenCreate, path);
    constexpr uint32_t kCounts = ContainerTable::kCountsSize;
    // Example: with S = 21, a file shorter than 21 plus kCounts bytes has no room for the counts
    // in front of its sign area.
    if (size < sign + kCounts) throw failure(Failure::ReadChunkCount);

    std::array<std::byte, kCounts> counts;
    // Moves to the counts that sit just before the S-byte sign area; the table's total size is
    // derived from them.
    file_.Seek(static_cast<uint32_t>(sign + kCounts), SeekFrom::kEnd);
    if (file_.Read(counts.data(), kCounts) != kCounts) throw failure(Failure::ReadChunkCount);

    const uint64_t tableSize = ContainerTable::SizeFromCounts(counts);
    // Refuses a table that would have to begin before the start of the file; otherwise tableOffset
    // is where the table begins.
    if (tableSize + sign > size) throw failure(Failure::OpenCreate, path);
    const uint64_t tableOffset = size - sign - tableSize;
    std::vector<std::byte> bytes(static_cast<size_t>(tableSize));
    file_.Seek(static_cast<uint32_t>(tableOffset), SeekFrom::kBegin);
    if (file_.Read(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size())
        throw failure(Failure::OpenCreate, path);
    auto table = ContainerTable::Decode(bytes, tableOffset);
    if (!table) throw failure(Failure::OpenCreate, path);
    // table_ is replaced only when Decode has accepted the whole table.
    table_ = std::move(*table);
}

void RepackerStorage::OpenForWriting(const std::wstring& path) {
    table_ = {};
    reading_ = hasSelection_ = false;
    if (!file_.Open(path, FileOpenMode::kWrite)) throw failure(Failure::OpenCreate, path, file_.OpenError());
    // Writes only ever append, so writePosition_ mirrors the file position and supplies the
    // offsets stored in the records.
    writing_ = true;
    writePosition_ = 0;
}

// Compares UTF-8 names by reading each candidate's name bytes from the file. The first matching
// record wins, so with duplicate names the earlier record is chosen. On a match the file sits at
// the chunk's data and reading restarts from its start; on a miss the previous selection's
// position is restored.
bool RepackerStorage::SelectChunk(const std::wstring& name) {
    if (!reading_) throw failure(Failure::NotReadingState);
    const std::string wanted = StringUtilities::FromWstringToString(name);
    std::string stored;
    for (const Record& r : table_.records) {
        // A stored name counts up to its first zero byte, so a shorter one never matches.
        if (r.nameLength < wanted.size()) continue;
        // Checked before the resize, so a damaged length cannot demand a huge buffer.
        if (r.nameLength > kMaxNameLength) throw failure(Failure::GetSectionName);
        stored.resize(r.nameLength);
        file_.Seek(r.nameOffset, SeekFrom::kBegin);
        if (file_.Read(stored.data(), r.nameLength) != r.nameLength) throw failure(Failure::GetSectionName);
        // Example: for "abc", a record of length 5 holding "abc\0\0" matches after trimming, while
        // a record of length 2 is skipped before any read.
        const size_t zero = stored.find('\0');
        if (zero != std::string::npos) stored.resize(zero);
        if (stored != wanted) continue;
        // A seek that does not land on dataOffset reports no match and leaves the previous
        // selection in place.
        if (file_.Seek(r.dataOffset, SeekFrom::kBegin) != r.dataOffset) return false;
        selected_ = r;
        hasSelection_ = true;
        readPosition_ = 0;
        return true;
    }
    RestoreReadPosition();
    return false;
}

void RepackerStorage::RestoreReadPosition() {
    // Name lookups move the shared file position; a reader of the selected
    // chunk must find it where its last Read left it.
    if (hasSelection_) file_.Seek(selected_.dataOffset + readPosition_, SeekFrom::kBegin);
}

std::unique_ptr<IStorageStream> RepackerStorage::GetStreamForReading(const std::wstring& name) {
    // The stream reads whichever chunk is selected when it reads, so a later HasChunk or
    // GetStreamForReading redirects every earlier stream. shared_from_this throws
    // std::bad_weak_ptr unless a shared_ptr owns the storage.
    if (!SelectChunk(name)) throw failure(Failure::GetStreamForReading, name);
    return std::make_unique<RepackerStorageStream>(shared_from_this());
}

// Selects the chunk as a side effect: a found chunk becomes the selection and its reading restarts
// from the start.
bool RepackerStorage::HasChunk(const std::wstring& name) { return SelectChunk(name); }

std::vector<std::wstring> RepackerStorage::GetChunkNames() {
    try {
        if (!reading_) throw failure(Failure::NotReadingState);
        std::vector<std::wstring> names;
        std::string bytes;
        for (const Record& r : table_.records) {
            if (r.nameLength > kMaxNameLength) throw failure(Failure::GetSectionName);
            bytes.resize(r.nameLength);
            file_.Seek(r.nameOffset, SeekFrom::kBegin);
            if (file_.Read(bytes.data(), r.nameLength) != r.nameLength) throw failure(Failure::GetSectionName);
            names.push_back(StringUtilities::FromStringToWstring(bytes));
        }
        // Reading the names moved the shared position, so the selected chunk's read position is
        // put back.
        RestoreReadPosition();
        return names;
    } catch (const FileException& e) {
        // Every failure, including the storage's own ones raised inside the loop, is rethrown as
        // GET_CHUNK_NAMES carrying the inner reason text.
        throw failure(Failure::GetChunkNames, {}, e.reason());
    } catch (const ApplicationException& e) {
        throw failure(Failure::GetChunkNames, {}, platform::wideToUtf8Lossy(e.reason));
    } catch (...) {
        throw failure(Failure::GetChunkNames);
    }
}

size_t RepackerStorage::ReadSelected(std::vector<char>& buffer, size_t count) {
    if (!hasSelection_) throw failure(Failure::ReadNonExistentChunk);
    if (readPosition_ >= selected_.dataSize) return 0;
    // Example: with dataSize 100 and readPosition_ 90, a request for 4096 bytes into a 4096-byte
    // buffer reads 10 bytes, and the next call returns 0.
    const size_t wanted = std::min({count, buffer.size(), size_t(selected_.dataSize - readPosition_)});
    const uint32_t got = file_.Read(buffer.data(), static_cast<uint32_t>(wanted));
    // A short read advances the position only by what actually came back.
    readPosition_ += got;
    return got;
}

std::unique_ptr<IStorageStream> RepackerStorage::GetStreamForWriting(const std::wstring& name) {
    if (!writing_) throw failure(Failure::NotWritingState);
    std::string utf8 = StringUtilities::FromWstringToString(name);
    // A longer name would make a container that no reader accepts.
    if (utf8.size() > kMaxNameLength) throw failure(Failure::GetSectionName, name);
    // A chunk's data start where the file currently ends. The chunk is recorded only when
    // FinishChunk is called; another GetStreamForWriting before that starts a new pending chunk at
    // the current end.
    pendingOffset_ = static_cast<uint32_t>(writePosition_);
    pendingName_ = std::move(utf8);
    hasPending_ = true;
    return std::make_unique<RepackerStorageStream>(shared_from_this());
}

size_t RepackerStorage::WritePending(const std::vector<char>& data) {
    if (!writing_) throw failure(Failure::NotWritingState);
    // Offsets are 32-bit: a container cannot grow past 4 GiB.
    if (writePosition_ + data.size() > UINT32_MAX) throw FileException("File write failure");
    if (data.empty()) return 0;
    const uint32_t written = file_.Write(data.data(), static_cast<uint32_t>(data.size()));
    // Advanced even by a short write, before throwing, so later offsets still match the bytes in
    // the file.
    writePosition_ += written;
    if (written != data.size()) throw FileException("File write failure");
    return written;
}

void RepackerStorage::FinishPending() {
    if (!writing_ || !hasPending_) throw failure(Failure::NotWritingState);
    const uint32_t nameLength = static_cast<uint32_t>(pendingName_.size());
    if (writePosition_ + nameLength > UINT32_MAX) throw FileException("File write failure");
    // Example: a chunk written at 0 with 100 bytes and the name "icon" gives the record {0, 100,
    // 100, 4} and leaves writePosition_ at 104.
    const Record r{pendingOffset_, static_cast<uint32_t>(writePosition_ - pendingOffset_),
                   static_cast<uint32_t>(writePosition_), nameLength};
    // An empty name writes nothing but still produces a record with nameLength 0.
    if (nameLength > 0 && file_.Write(pendingName_.data(), nameLength) != nameLength)
        throw FileException("File write failure");
    writePosition_ += nameLength;
    table_.records.push_back(r);
    hasPending_ = false;
}

void RepackerStorage::WriteMetadata() {
    if (!writing_) throw failure(Failure::NotWritingState);
    // The trailer is the encoded table followed by the closing tail, and it is checked to fit
    // 32-bit positions before anything is written.
    std::vector<std::byte> trailer = table_.Encode();
    appendClosingTail(trailer);
    if (writePosition_ + trailer.size() > UINT32_MAX) throw failure(Failure::WriteMetadata);
    try {
        file_.Write(trailer.data(), static_cast<uint32_t>(trailer.size()));
    } catch (const FileException& e) {
        // A FileException from the write is reported as WRITE_METADATA.
        throw failure(Failure::WriteMetadata, {}, e.reason());
    }
}

void RepackerStorage::Close() {
    if (closed_) return;
    // Set before any work, so a Close that throws is not repeated by the destructor or by a later
    // Close.
    closed_ = true;
    try {
        if (writing_) {
            // A storage flagged for both reading and writing is refused rather than given a table.
            if (reading_) throw failure(Failure::CorruptedStorage);
            WriteMetadata();
        }
    } catch (...) {
        // On the failure path the file is also closed and the flags cleared before the exception
        // reaches the caller.
        file_.Close();
        reading_ = writing_ = hasSelection_ = false;
        throw;
    }
    file_.Close();
    reading_ = writing_ = hasSelection_ = false;
}

uint32_t SignSizeFor(uint32_t certificateAreaSize, const std::vector<char>& bytesBeforeCertificate) {
    // A zero certificate area means the file is unsigned, so the sign size is just the tail.
    if (certificateAreaSize == 0) return RepackerStorage::kUnsignedSignSize;
    uint32_t padding = 0;
    auto it = bytesBeforeCertificate.rbegin();
    while (it != bytesBeforeCertificate.rend() && *it != '*') ++it, ++padding;
    return certificateAreaSize + padding + RepackerStorage::kUnsignedSignSize;
}
