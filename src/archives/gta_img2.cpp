#include "archives/gta_img2.h"

#include <algorithm>
#include <cstring>

#include "errors/error.h"
#include "platform/native_file.h"

namespace {

constexpr uint64_t kSector = GtaIMG2::kSectorSize;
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

bool GtaIMG2::Open(const std::wstring& path) {
    Close();
    if (!file_.Open(path, 2)) return false;
    try {
        const uint64_t fileSize = file_.Size();
        if (fileSize > kLargestPosition) throw Error("IMG archive is larger than 4 GiB");
        file_.Seek(0, 0);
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
        return;
    }
}

void GtaIMG2::seekTo(uint64_t position) {
    if (position > kLargestPosition || file_.Seek(static_cast<uint32_t>(position), 0) != position)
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
    static const char zeros[kSectorSize] = {};
    file_.Seek(0, 1);
    for (uint64_t left = target - size; left > 0;) {
        const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(left, sizeof zeros));
        if (file_.Write(zeros, piece) != piece) throw Error("Can't write alignment to the archive");
        left -= piece;
    }
    return static_cast<uint32_t>(target / kSector);
}

uint64_t GtaIMG2::appendFrom(ILegacyFile& source, uint64_t bytes, const char* writeFailure) {
    std::vector<char> buffer(static_cast<size_t>(std::min<uint64_t>(bytes, kCopyBufferSize)));
    uint64_t done = 0;
    while (done < bytes) {
        const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(bytes - done, buffer.size()));
        const uint32_t n = source.Read(buffer.data(), piece);
        if (n == 0) break;
        if (file_.Write(buffer.data(), n) != n) throw Error(writeFailure);
        done += n;
    }
    return done;
}

bool GtaIMG2::ExtractFile(const std::wstring& name, const std::wstring& destinationPath) {
    const Entry* entry = find(narrow(name));
    if (!entry) return false;
    LegacyFile destination;
    if (!destination.Open(destinationPath, 1)) return false;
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
    RequireStorableName(name);
    Entry* existing = find(name);
    const uint64_t directoryEnd = kHeaderSize + uint64_t{kEntrySize} * (count_ + (existing ? 0 : 1));
    if (!existing && directoryEnd > uint64_t{firstDataSector_} * kSector)
        throw Error("We ran out of space for archive directory section!");

    // The source is checked before the archive changes, so a refused file
    // leaves no trace in it.
    LegacyFile source;
    if (!source.Open(sourcePath, 0)) return false;
    const uint64_t sourceSize = source.Size();
    // The padding after the data always adds at least one byte.
    if (sourceSize / kSector + 1 > kMaxSectorsPerFile) throw Error("File is too big for IMG archive");
    if (!open_) throw Error("Trying to write an alignment before opening an archive");
    requireGrowthFits(sourceSize + 2 * kSector);

    // An archive without data may end inside its own directory area; the new
    // data must start past the directory that will describe it.
    const uint32_t offset = padEnd(static_cast<uint32_t>(sectorsFor(directoryEnd)));
    if (file_.Size() % kSector != 0) throw Error("Archive is not alligned!");
    file_.Seek(0, 1);
    appendFrom(source, sourceSize, "Error while trying to write to archive");
    const uint32_t end = padEnd(0);

    Entry* entry = existing;
    if (!entry) {
        entry = &entries_.emplace_back();
        std::memcpy(entry->name.data(), name.data(), name.size());
        ++count_;
    }
    entry->offset = offset;
    entry->size = end - offset;
    firstDataSector_ = std::min(firstDataSector_, offset);
    return true;
}

void GtaIMG2::PrepareForNewFiles(const std::vector<std::string>& names) {
    uint64_t newNames = 0;
    for (const std::string& name : names) {
        RequireStorableName(name);  // before any data moves
        const bool known = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.Name() == name; });
        if (!known) ++newNames;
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

    std::vector<char> buffer;
    for (const size_t i : moving) {
        Entry& entry = entries_[i];
        const uint64_t bytes = uint64_t{entry.size} * kSector;
        requireGrowthFits(bytes + kSector);
        const uint32_t newOffset = padEnd(static_cast<uint32_t>(boundary));
        buffer.resize(static_cast<size_t>(std::min<uint64_t>(bytes, kCopyBufferSize)));
        const uint64_t from = uint64_t{entry.offset} * kSector, to = uint64_t{newOffset} * kSector;
        for (uint64_t done = 0; done < bytes;) {
            seekTo(from + done);
            const uint32_t n = file_.Read(buffer.data(), static_cast<uint32_t>(std::min<uint64_t>(bytes - done, buffer.size())));
            if (n == 0) break;
            seekTo(to + done);
            if (file_.Write(buffer.data(), n) != n) throw Error("Error while trying to write to archive");
            done += n;
        }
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
    seekTo(0);
    for (uint64_t done = 0; done < bytes.size();) {
        const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(bytes.size() - done, kCopyBufferSize));
        if (file_.Write(bytes.data() + done, piece) != piece) throw Error("Error while trying to write to archive");
        done += piece;
    }
}

bool GtaIMG2::CreateOptimizedCopy(const std::wstring& destinationPath) {
    static const char* const kFailure = "Error while creating an optimized copy of GTA_SA archive";
    if (!open_) throw Error(kFailure);
    // Files follow one another in directory order from the first sector after
    // the directory, so the whole directory is known before any data moves.
    const uint64_t firstSector = (kHeaderSize + uint64_t{kEntrySize} * count_) / kSector + 1;
    std::vector<Entry> placed = entries_;
    uint64_t next = firstSector;
    for (Entry& entry : placed) {
        if (next > kLargestPosition / kSector) throw Error(kFailure);
        entry.offset = static_cast<uint32_t>(next);
        next += entry.size;
    }
    if (next * kSector > kLargestPosition) throw Error(kFailure);
    std::vector<std::byte> header = ImgDirectory::Encode(placed);
    header.resize(static_cast<size_t>(firstSector * kSector));

    // The data go from file to file inside the system where it can do that: a
    // second handle on the archive, shared like the first.
    platform::NativeFile source, destination;
    if (source.open(file_.Path(), platform::FileMode::ReadWrite)) throw Error(kFailure);
    if (destination.open(destinationPath, platform::FileMode::Write)) throw Error(kFailure);
    if (destination.write(header.data(), header.size())) throw Error(kFailure);
    header = {};

    // Files that lie back to back in the archive are copied as one run; what
    // the archive lacks at its end becomes zeros, so later files stay aligned.
    auto copyRun = [&](uint64_t start, uint64_t length) {
        if (length == 0) return;
        const auto copied = source.copyRangeTo(destination, start, length);
        if (!copied || destination.writeZeros(length - *copied)) throw Error(kFailure);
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
    destination.close();
    return true;
}
