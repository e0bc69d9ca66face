#include "archives/gta_img2.h"

#include <algorithm>
#include <cstring>

#include "errors/error.h"
#include "platform/system_error.h"
#include "platform/file_replacement.h"
#include "platform/native_file.h"

namespace {

constexpr uint64_t kSector = GtaIMG2::kSectorSize;
constexpr const char* kOptimizedCopyFailure = "Error while creating an optimized copy of GTA_SA archive";
// Positions in the archive are 32-bit, like the file layer's.
constexpr uint64_t kLargestPosition = UINT32_MAX;

std::string narrow(const std::wstring& wide) {
    std::string bytes;
    bytes.reserve(wide.size());
    for (wchar_t c : wide) bytes.push_back(static_cast<char>(c & 0xFF));
    return bytes;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameNameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return upper(x) == upper(y);
           });
}

uint64_t sectorsFor(uint64_t bytes) { return (bytes + kSector - 1) / kSector; }

// Reads until `count` bytes or the end of the file.
uint64_t readFully(ILegacyFile& file, std::byte* buffer, uint64_t count) {
    uint64_t done = 0;
    while (done < count) {
        const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(count - done, GtaIMG2::kCopyBufferSize));
        const uint32_t n = file.Read(buffer + done, piece);
        if (n == 0) break;
        done += n;
    }
    return done;
}

}  // namespace

// The game stops reading a name at the first zero and at 24 bytes, and the
// directory keeps a terminator.
void GtaIMG2::RequireStorableName(const std::string& name) {
    if (name.size() > kMaxNameLength) throw Error("File name is too long for IMG archive");
    if (name.empty() || name.find('\0') != std::string::npos) throw Error("Invalid file name for IMG archive");
}

void GtaIMG2::RequireLookupName(const std::string& name) {
    if (name.size() > kNameFieldSize) throw Error("File name is too long for IMG archive");
    if (name.empty() || name.find('\0') != std::string::npos) throw Error("Invalid file name for IMG archive");
}

bool GtaIMG2::Open(const std::wstring& path) {
    Close();
    // A change that did not finish is undone first; one an installation holds
    // is that installation's to finish.
    if (UndoJournal::Pending(path)) {
        const auto owner = UndoJournal::Owner(path);
        if (owner && !owner->empty()) throw Error("IMG archive is held by an unfinished installation");
        UndoJournal::Restore(path);
    }
    if (!file_.Open(path, FileOpenMode::kReadWrite)) {
        openError_ = file_.OpenError();
        return false;
    }
    path_ = path;
    try {
        const uint64_t fileSize = file_.Size();
        if (fileSize > kLargestPosition) throw Error("IMG archive is larger than 4 GiB");
        file_.Seek(0, SeekFrom::kBegin);
        std::vector<std::byte> bytes(static_cast<size_t>(std::min<uint64_t>(fileSize, kHeaderSize)));
        bytes.resize(static_cast<size_t>(readFully(file_, bytes.data(), bytes.size())));
        // Only a directory the file can hold is read; ImgDirectory refuses the rest.
        const uint64_t directoryEnd = ImgDirectory::SizeFor(ImgDirectory::DecodeHeader(bytes));
        if (directoryEnd <= fileSize) {
            bytes.resize(static_cast<size_t>(directoryEnd));
            const uint64_t read = readFully(file_, bytes.data() + kHeaderSize, directoryEnd - kHeaderSize);
            bytes.resize(static_cast<size_t>(kHeaderSize + read));
        }
        entries_ = ImgDirectory::Decode(bytes, fileSize);
        count_ = static_cast<uint32_t>(entries_.size());
        recomputeFirstDataSector();
    } catch (...) {
        Close();
        throw;
    }
    open_ = true;
    return true;
}

void GtaIMG2::Close() {
    if (undo_.Active()) {
        if (!undoOwner_.empty()) {
            try {
                file_.Flush();
            } catch (const FileException&) {
                // The owner restores the archive from its undo file anyway.
            }
            undo_.Release();
        } else if (dirty_) {
            // Changes without a directory written after them are undone; when
            // that fails, the next Open finds the undo file and tries again.
            file_.Close();
            undo_.Release();
            try {
                UndoJournal::Restore(path_);
            } catch (const FileException&) {
            }
        } else {
            undo_.Release();
        }
    }
    dirty_ = false;
    file_.Close();
    open_ = false;
    entries_.clear();
    count_ = 0;
    firstDataSector_ = kNoDataSector;
}

GtaIMG2::Entry* GtaIMG2::find(const std::string& name) {
    for (Entry& entry : entries_)
        if (sameNameIgnoringCase(entry.Name(), name)) return &entry;
    return nullptr;
}

bool GtaIMG2::HasFile(const std::string& name) { return find(name) != nullptr; }

void GtaIMG2::DeleteFile(const std::string& name) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (!sameNameIgnoringCase(it->Name(), name)) continue;
        entries_.erase(it);
        --count_;
        dirty_ = true;
        return;
    }
}

void GtaIMG2::HoldUndoFor(const std::string& owner) {
    if (undo_.Active()) throw Error("The archive has changed already");
    undoOwner_ = owner;
}

void GtaIMG2::beginChange() {
    if (!open_) throw Error("Trying to write an alignment before opening an archive");
    if (!undo_.Active()) undo_.Begin(path_, file_.Size(), undoOwner_);
    dirty_ = true;
}

void GtaIMG2::seekTo(uint64_t position) {
    if (position > kLargestPosition || file_.Seek(static_cast<uint32_t>(position), SeekFrom::kBegin) != position)
        throw Error("Can't move file pointer inside archive");
}

void GtaIMG2::requireGrowthFits(uint64_t extraBytes) {
    if (file_.Size() + extraBytes > kLargestPosition) throw Error("IMG archive would grow beyond 4 GiB");
}

void GtaIMG2::recomputeFirstDataSector() {
    firstDataSector_ = kNoDataSector;
    for (const Entry& entry : entries_)
        if (entry.size != 0) firstDataSector_ = std::min(firstDataSector_, entry.offset);
}

uint32_t GtaIMG2::padEnd(uint32_t minimumSector) {
    if (!open_) throw Error("Trying to write an alignment before opening an archive");
    const uint64_t size = file_.Size();
    const uint64_t target = std::max<uint64_t>((size / kSector + 1) * kSector, uint64_t{minimumSector} * kSector);
    if (target > kLargestPosition) throw Error("IMG archive would grow beyond 4 GiB");
    beginChange();
    file_.Seek(0, SeekFrom::kEnd);
    file_.WriteZeros(target - size);
    return static_cast<uint32_t>(target / kSector);
}

uint64_t GtaIMG2::appendFrom(const ByteSource& source, uint64_t bytes, const char* writeFailure,
                             const CopyProgress& progress) {
    std::vector<char> buffer(static_cast<size_t>(std::min<uint64_t>(bytes, kCopyBufferSize)));
    uint64_t done = 0;
    while (done < bytes) {
        const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(bytes - done, buffer.size()));
        const size_t n = source(buffer.data(), piece);
        if (n == 0) break;
        if (file_.Write(buffer.data(), static_cast<uint32_t>(n)) != n) throw Error(writeFailure);
        done += n;
        if (progress) progress(done);
    }
    return done;
}

bool GtaIMG2::ExtractFile(const std::wstring& name, const std::wstring& destinationPath) {
    const Entry* entry = find(narrow(name));
    if (!entry) return false;
    LegacyFile destination;
    if (!destination.Open(destinationPath, FileOpenMode::kWrite)) return false;
    seekTo(uint64_t{entry->offset} * kSector);
    const uint64_t bytes = uint64_t{entry->size} * kSector;
    std::vector<char> buffer(static_cast<size_t>(std::min<uint64_t>(bytes, kCopyBufferSize)));
    for (uint64_t left = bytes; left > 0;) {
        const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(left, buffer.size()));
        const uint32_t n = file_.Read(buffer.data(), piece);
        if (n == 0) break;
        if (destination.Write(buffer.data(), n) != n) throw Error("Can't write data to file from archive");
        left -= n;
    }
    destination.Close();
    return true;
}

bool GtaIMG2::AddFile(const std::wstring& wideName, const std::wstring& sourcePath) {
    const std::string name = narrow(wideName);
    RequireLookupName(name);
    if (!find(name)) RequireStorableName(name);  // a new name keeps its terminator
    // The source is checked before the archive changes, so a refused file
    // leaves no trace in it.
    LegacyFile source;
    if (!source.Open(sourcePath, FileOpenMode::kRead)) {
        openError_ = source.OpenError();
        return false;
    }
    const uint64_t size = source.Size();
    // Copied within the system where it can; a source that shrank since its
    // size was taken fails here, before the directory describes bytes it
    // never had.
    add(name, size, [&] {
        source.CopyRangeTo(file_, 0, size);
        return size;
    });
    return true;
}

void GtaIMG2::AddFrom(const std::string& name, uint64_t size, const ByteSource& source, const CopyProgress& progress,
                      EndPadding padding) {
    RequireLookupName(name);
    if (!find(name)) RequireStorableName(name);
    const auto append = [&] { return appendFrom(source, size, "Error while trying to write to archive", progress); };
    if (add(name, size, append, padding) != size) throw Error("The data for the archive ended early");
}

uint64_t GtaIMG2::add(const std::string& name, uint64_t sourceSize, const std::function<uint64_t()>& append,
                      EndPadding padding) {
    Entry* existing = find(name);
    const uint64_t directoryEnd = kHeaderSize + uint64_t{kEntrySize} * (count_ + (existing ? 0 : 1));
    if (!existing && directoryEnd > uint64_t{firstDataSector_} * kSector)
        throw Error("We ran out of space for archive directory section!");
    // The padding after the data always adds at least one byte.
    if (sourceSize / kSector + 1 > kMaxSectorsPerFile) throw Error("File is too big for IMG archive");
    if (!open_) throw Error("Trying to write an alignment before opening an archive");
    requireGrowthFits(sourceSize + 2 * kSector);

    // An archive without data may end inside its own directory area; the new
    // data must start past the directory that will describe it.
    const uint32_t offset = padEnd(static_cast<uint32_t>(sectorsFor(directoryEnd)));
    if (file_.Size() % kSector != 0) throw Error("Archive is not alligned!");
    file_.Seek(0, SeekFrom::kEnd);
    const uint64_t copied = append();
    const bool aligned = file_.Size() % kSector == 0;
    const uint32_t end = padding == EndPadding::ToSector && aligned && copied > 0
                             ? static_cast<uint32_t>(file_.Size() / kSector)
                             : padEnd(0);

    Entry* entry = existing;
    if (!entry) {
        entry = &entries_.emplace_back();
        std::memcpy(entry->name.data(), name.data(), name.size());
        ++count_;
    }
    entry->offset = offset;
    entry->size = end - offset;
    firstDataSector_ = std::min(firstDataSector_, offset);
    return copied;
}

bool GtaIMG2::ExtractTo(const std::string& name, const ByteSink& sink) {
    const Entry* entry = find(name);
    if (!entry) return false;
    seekTo(uint64_t{entry->offset} * kSector);
    const uint64_t bytes = uint64_t{entry->size} * kSector;
    std::vector<char> buffer(static_cast<size_t>(std::min<uint64_t>(bytes, kCopyBufferSize)));
    for (uint64_t left = bytes; left > 0;) {
        const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(left, buffer.size()));
        const uint32_t n = file_.Read(buffer.data(), piece);
        if (n == 0) throw Error("The archive ends inside the entry " + name);
        sink(buffer.data(), n);
        left -= n;
    }
    return true;
}

std::optional<uint64_t> GtaIMG2::EntryBytes(const std::string& name) {
    const Entry* entry = find(name);
    if (!entry) return std::nullopt;
    return uint64_t{entry->size} * kSector;
}

void GtaIMG2::PrepareForNewFiles(const std::vector<std::string>& names) {
    uint64_t newNames = 0;
    for (const std::string& name : names) {
        // Checked before any data moves.
        RequireLookupName(name);
        if (find(name)) continue;
        RequireStorableName(name);
        ++newNames;
    }
    const uint64_t directoryEnd = kHeaderSize + kEntrySize * (count_ + newNames);
    if (directoryEnd <= uint64_t{firstDataSector_} * kSector) return;  // the directory area holds them already

    // Free whole sectors at the start of the data area by moving the files
    // that begin there to the end of the archive.
    const uint64_t sectorsToFree = kEntrySize * newNames / kSector + 1;
    const uint64_t boundary = std::max<uint64_t>(firstDataSector_ + sectorsToFree, sectorsFor(directoryEnd));
    if (boundary > kLargestPosition / kSector) throw Error("IMG archive would grow beyond 4 GiB");
    std::vector<size_t> moving;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].size != 0 && entries_[i].offset < boundary) moving.push_back(i);
    std::stable_sort(moving.begin(), moving.end(),
                     [&](size_t a, size_t b) { return entries_[a].offset < entries_[b].offset; });

    // Each copy goes past the end of the archive, never over data the
    // directory on the disk still points to.
    for (const size_t i : moving) {
        Entry& entry = entries_[i];
        const uint64_t bytes = uint64_t{entry.size} * kSector;
        requireGrowthFits(bytes + kSector);
        const uint32_t newOffset = padEnd(static_cast<uint32_t>(boundary));
        seekTo(uint64_t{newOffset} * kSector);
        file_.CopyRangeTo(file_, uint64_t{entry.offset} * kSector, bytes);
        entry.offset = newOffset;
    }
    recomputeFirstDataSector();
}

void GtaIMG2::WriteDirectory() {
    const uint64_t directoryEnd = kHeaderSize + uint64_t{kEntrySize} * count_;
    // Never write the directory over a file's data.
    if (directoryEnd > uint64_t{firstDataSector_} * kSector)
        throw Error("We ran out of space for archive directory section!");
    const std::vector<std::byte> bytes = ImgDirectory::Encode(entries_);
    beginChange();
    // What the directory overwrites, the old directory and any data the
    // directory grows over, is kept before it changes.
    undo_.SaveRegion(file_, 0, bytes.size());
    seekTo(0);
    for (uint64_t done = 0; done < bytes.size();) {
        const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(bytes.size() - done, kCopyBufferSize));
        if (file_.Write(bytes.data() + done, piece) != piece) throw Error("Error while trying to write to archive");
        done += piece;
    }
    file_.Flush();
    dirty_ = false;
    if (undoOwner_.empty()) undo_.Discard();
}

bool GtaIMG2::CreateOptimizedCopy(const std::wstring& destinationPath) {
    if (!open_) throw Error(kOptimizedCopyFailure);
    platform::FileReplacement copy;
    if (auto error = copy.begin(destinationPath)) throw Error(kOptimizedCopyFailure, platform::describeError(error));
    writeOptimizedCopy(copy.file());
    if (auto error = copy.commit()) throw Error(kOptimizedCopyFailure, platform::describeError(error));
    return true;
}

void GtaIMG2::RebuildInPlace() {
    if (!open_ || dirty_ || undo_.Active()) throw Error(kOptimizedCopyFailure);
    platform::FileReplacement copy;
    if (auto error = copy.begin(path_)) throw Error(kOptimizedCopyFailure, platform::describeError(error));
    writeOptimizedCopy(copy.file());
    // Windows renames nothing over a file that is open.
    const std::wstring path = path_;
    Close();
    if (auto error = copy.commit()) throw Error(kOptimizedCopyFailure, platform::describeError(error));
    Open(path);
}

void GtaIMG2::writeOptimizedCopy(platform::NativeFile& destination) {
    // Files follow one another in directory order from the first sector after
    // the directory, so the whole directory is known before any data moves.
    const uint64_t firstSector = (kHeaderSize + uint64_t{kEntrySize} * count_) / kSector + 1;
    std::vector<Entry> placed = entries_;
    uint64_t next = firstSector;
    for (Entry& entry : placed) {
        if (next > kLargestPosition / kSector) throw Error(kOptimizedCopyFailure);
        entry.offset = static_cast<uint32_t>(next);
        next += entry.size;
    }
    if (next * kSector > kLargestPosition) throw Error(kOptimizedCopyFailure);
    std::vector<std::byte> header = ImgDirectory::Encode(placed);
    header.resize(static_cast<size_t>(firstSector * kSector));
    const auto failed = [](const std::error_code& error) {
        return Error(kOptimizedCopyFailure, platform::describeError(error));
    };
    if (auto error = destination.write(header.data(), header.size())) throw failed(error);
    header = {};

    // Files that lie back to back in the archive are copied as one run, inside
    // the system where it can; what the archive lacks at its end becomes
    // zeros, so later files stay aligned.
    auto copyRun = [&](uint64_t start, uint64_t length) {
        if (length == 0) return;
        file_.CopyRangeTo(destination, start, length, BasicFile::ShortSource::FillZeros);
    };
    uint64_t runStart = 0, runLength = 0;
    for (const Entry& entry : entries_) {
        const uint64_t start = uint64_t{entry.offset} * kSector, length = uint64_t{entry.size} * kSector;
        if (length == 0) continue;
        if (runLength > 0 && start == runStart + runLength) {
            runLength += length;
            continue;
        }
        copyRun(runStart, runLength);
        runStart = start;
        runLength = length;
    }
    copyRun(runStart, runLength);
}
