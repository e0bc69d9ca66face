#include "loader/module_image.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "platform/little_endian.h"

namespace loader {
namespace {

using platform::readLe16;
using platform::readLe32;
using platform::writeLe32;

// Offsets in a 32-bit image's headers.
constexpr uint32_t kDosSize = 64;
constexpr uint32_t kNtOffsetField = 0x3C;
constexpr uint32_t kNtHeadersSize = 248;
constexpr uint32_t kSectionHeaderSize = 40;
constexpr uint32_t kOptionalHeaderSize = 224;
constexpr uint16_t kMachineI386 = 0x014C;
constexpr uint16_t kOptionalMagicPe32 = 0x10B;
constexpr uint16_t kFileDll = 0x2000;
constexpr uint16_t kFileRelocsStripped = 0x0001;

enum Directory : uint32_t { kExport = 0, kImport = 1, kBaseRelocation = 5, kTls = 9 };

constexpr uint32_t kSectionInitializedData = 0x40;
constexpr uint32_t kSectionUninitializedData = 0x80;
constexpr uint32_t kSectionDiscardable = 0x02000000;
constexpr uint32_t kSectionNotCached = 0x04000000;
constexpr uint32_t kSectionExecute = 0x20000000;
constexpr uint32_t kSectionRead = 0x40000000;
constexpr uint32_t kSectionWrite = 0x80000000;

uint64_t alignUp(uint64_t value, uint64_t alignment) { return (value + alignment - 1) / alignment * alignment; }
uint64_t alignDown(uint64_t value, uint64_t alignment) { return value / alignment * alignment; }

struct Section {
    uint32_t virtualSize;
    uint32_t virtualAddress;
    uint32_t rawSize;
    uint32_t rawOffset;
    uint32_t characteristics;
};

// The fields of the headers the mapping uses, read once from the buffer.
struct Headers {
    uint32_t ntOffset;
    uint16_t characteristics;
    uint32_t entryPoint;
    uint32_t imageBase;
    uint32_t sectionAlignment;
    uint32_t imageSize;
    uint32_t headersSize;
    uint32_t initializedDataSize;
    uint32_t uninitializedDataSize;
    uint32_t directoryCount;
    uint32_t directoryOffset;  // from the NT headers
    std::vector<Section> sections;
};

// Bounds-checked access to the mapped image by relative address.
class MappedImage {
public:
    using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;
    MappedImage(uint8_t* base, uint32_t size, const Ranges* unreadable = nullptr)
        : base_(base), size_(size), unreadable_(unreadable) {}
    bool holds(uint64_t rva, uint64_t length) const {
        return rva <= size_ && length <= size_ - rva && readableUpTo(rva) - rva >= length;
    }
    uint8_t* at(uint32_t rva) const { return base_ + rva; }
    // The NUL-terminated name at rva, or null when it runs off what can be read.
    const char* name(uint32_t rva) const {
        if (rva >= size_) return nullptr;
        const void* end = std::memchr(base_ + rva, 0, readableUpTo(rva) - rva);
        return end ? reinterpret_cast<const char*>(base_ + rva) : nullptr;
    }
    uint32_t size() const { return size_; }

private:
    // Where the readable memory from rva ends.
    uint64_t readableUpTo(uint64_t rva) const {
        uint64_t end = size_;
        if (unreadable_)
            for (const auto& [start, length] : *unreadable_) {
                if (rva >= start && rva < uint64_t{start} + length) return rva;
                if (start > rva) end = std::min<uint64_t>(end, start);
            }
        return end;
    }

    uint8_t* base_;
    uint32_t size_;
    const Ranges* unreadable_;
};

LoadError readHeaders(const uint8_t* data, size_t size, Headers& h) {
    if (size < kDosSize) return LoadError::InvalidData;
    if (readLe16(data) != 0x5A4D) return LoadError::BadFormat;
    h.ntOffset = readLe32(data + kNtOffsetField);
    if (uint64_t{h.ntOffset} + kNtHeadersSize > size) return LoadError::InvalidData;
    const uint8_t* nt = data + h.ntOffset;
    if (readLe32(nt) != 0x00004550 || readLe16(nt + 4) != kMachineI386) return LoadError::BadFormat;
    const uint16_t sectionCount = readLe16(nt + 6);
    const uint16_t optionalSize = readLe16(nt + 20);
    h.characteristics = readLe16(nt + 22);
    const uint8_t* optional = nt + 24;
    if (readLe16(optional) != kOptionalMagicPe32 || optionalSize < kOptionalHeaderSize) return LoadError::BadFormat;
    h.initializedDataSize = readLe32(optional + 8);
    h.uninitializedDataSize = readLe32(optional + 12);
    h.entryPoint = readLe32(optional + 16);
    h.imageBase = readLe32(optional + 28);
    h.sectionAlignment = readLe32(optional + 32);
    h.imageSize = readLe32(optional + 56);
    h.headersSize = readLe32(optional + 60);
    h.directoryCount = readLe32(optional + 92) < 16 ? readLe32(optional + 92) : 16;
    h.directoryOffset = 24 + 96;
    if (h.sectionAlignment == 0 || (h.sectionAlignment & 1)) return LoadError::BadFormat;
    if (h.imageSize == 0 || h.headersSize > h.imageSize) return LoadError::BadFormat;

    const uint64_t table = uint64_t{h.ntOffset} + 24 + optionalSize;
    const uint64_t tableEnd = table + uint64_t{sectionCount} * kSectionHeaderSize;
    if (tableEnd > size) return LoadError::InvalidData;
    if (tableEnd > h.headersSize) return LoadError::BadFormat;
    for (uint16_t i = 0; i < sectionCount; ++i) {
        const uint8_t* s = data + table + uint64_t{i} * kSectionHeaderSize;
        h.sections.push_back({readLe32(s + 8), readLe32(s + 12), readLe32(s + 16), readLe32(s + 20), readLe32(s + 36)});
    }
    return LoadError::None;
}

// Directory `index` as (rva, size); (0, 0) when the image has none.
std::pair<uint32_t, uint32_t> directory(const Headers& h, const MappedImage& image, uint32_t index) {
    if (index >= h.directoryCount) return {0, 0};
    const uint8_t* entry = image.at(h.ntOffset + h.directoryOffset + index * 8);
    return {readLe32(entry), readLe32(entry + 4)};
}

uint32_t protectionOf(uint32_t characteristics) {
    static const uint32_t kTable[2][2][2] = {
        // [execute][read][write]
        {{kPageNoAccess, kPageWriteCopy}, {kPageReadOnly, kPageReadWrite}},
        {{kPageExecute, kPageExecuteWriteCopy}, {kPageExecuteRead, kPageExecuteReadWrite}},
    };
    uint32_t protection = kTable[(characteristics & kSectionExecute) != 0][(characteristics & kSectionRead) != 0]
                                [(characteristics & kSectionWrite) != 0];
    if (characteristics & kSectionNotCached) protection |= kPageNoCache;
    return protection;
}

class Mapper {
public:
    Mapper(const uint8_t* data, size_t size, const LoaderHooks& hooks) : data_(data), size_(size), hooks_(hooks) {}

    ModuleImage* map(LoadError& error) {
        error = run();
        if (error != LoadError::None) {
            release();
            return nullptr;
        }
        return module_.release();
    }

private:
    LoadError run() {
        if (auto e = readHeaders(data_, size_, h_); e != LoadError::None) return e;
        if (auto e = checkSections(); e != LoadError::None) return e;
        if (auto e = allocate(); e != LoadError::None) return e;
        copyHeadersAndSections();
        if (auto e = relocate(); e != LoadError::None) return e;
        if (auto e = checkTls(); e != LoadError::None) return e;
        if (auto e = resolveImports(); e != LoadError::None) return e;
        if (auto e = protectSections(); e != LoadError::None) return e;
        return start();
    }

    // Where a section ends in memory: its raw data, one section alignment
    // when it has none, or its virtual size when that is larger.
    uint64_t rawEnd(const Section& s) const {
        return uint64_t{s.virtualAddress} +
               std::max<uint64_t>(s.rawSize ? s.rawSize : h_.sectionAlignment, s.virtualSize);
    }

    LoadError checkSections() {
        uint64_t end = 0;
        for (const auto& s : h_.sections) {
            if (s.rawSize && uint64_t{s.rawOffset} + s.rawSize > size_) return LoadError::InvalidData;
            // A zero-sized section is filled up to its virtual size.
            const uint64_t fill = s.rawSize ? s.rawSize : std::max<uint64_t>(s.virtualSize, h_.sectionAlignment);
            if (uint64_t{s.virtualAddress} + fill > alignUp(h_.imageSize, hooks_.pageSize)) return LoadError::BadFormat;
            if (s.virtualAddress < h_.headersSize) return LoadError::BadFormat;
            end = std::max(end, rawEnd(s));
        }
        if (alignUp(h_.imageSize, hooks_.pageSize) != alignUp(end, hooks_.pageSize)) return LoadError::BadFormat;
        if (h_.headersSize > size_) return LoadError::InvalidData;
        return LoadError::None;
    }

    LoadError allocate() {
        const size_t mapped = static_cast<size_t>(alignUp(h_.imageSize, hooks_.pageSize));
        base_ = static_cast<uint8_t*>(
            hooks_.allocate(h_.imageBase, mapped, kMemReserve | kMemCommit, kPageReadWrite, hooks_.user));
        if (!base_) {
            // Elsewhere only with relocations: code that cannot be moved must
            // not run at all.
            auto [rva, length] = std::pair<uint32_t, uint32_t>{0, 0};
            if (h_.directoryCount > kBaseRelocation) {
                const uint8_t* entry = data_ + h_.ntOffset + h_.directoryOffset + kBaseRelocation * 8;
                rva = readLe32(entry);
                length = readLe32(entry + 4);
            }
            if (rva == 0 || length == 0 || (h_.characteristics & kFileRelocsStripped)) return LoadError::BadFormat;
            base_ = static_cast<uint8_t*>(
                hooks_.allocate(0, mapped, kMemReserve | kMemCommit, kPageReadWrite, hooks_.user));
        }
        if (!base_) return LoadError::OutOfMemory;
        // The image's code sees 32-bit addresses.
        if (reinterpret_cast<uintptr_t>(base_) + mapped - 1 > UINT32_MAX) return LoadError::OutOfMemory;
        module_.reset(new (std::nothrow) ModuleImage());
        if (!module_) return LoadError::OutOfMemory;
        module_->codeBase = base_;
        module_->headers = base_ + h_.ntOffset;
        module_->isDLL = (h_.characteristics & kFileDll) ? 1 : 0;
        module_->hooks = hooks_;
        module_->pageSize = hooks_.pageSize;
        module_->imageSize = h_.imageSize;
        return LoadError::None;
    }

    void copyHeadersAndSections() {
        std::memcpy(base_, data_, h_.headersSize);
        writeLe32(base_ + h_.ntOffset + 24 + 28, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(base_)));
        for (const auto& s : h_.sections) {
            if (s.rawSize == 0) {
                const size_t fill = std::max<size_t>(s.virtualSize, h_.sectionAlignment);
                hooks_.allocate(reinterpret_cast<uintptr_t>(base_ + s.virtualAddress), fill, kMemCommit,
                                kPageReadWrite, hooks_.user);
                std::memset(base_ + s.virtualAddress, 0, fill);
            } else {
                hooks_.allocate(reinterpret_cast<uintptr_t>(base_ + s.virtualAddress), s.rawSize, kMemCommit,
                                kPageReadWrite, hooks_.user);
                std::memcpy(base_ + s.virtualAddress, data_ + s.rawOffset, s.rawSize);
            }
        }
    }

    LoadError relocate() {
        const MappedImage image(base_, h_.imageSize);
        const uint32_t delta = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(base_)) - h_.imageBase;
        const auto [rva, length] = directory(h_, image, kBaseRelocation);
        if (delta == 0) {
            module_->isRelocated = 1;
            return LoadError::None;
        }
        if (!image.holds(rva, length)) return LoadError::BadFormat;
        uint64_t at = 0;
        while (at + 8 <= length) {
            const uint8_t* block = image.at(static_cast<uint32_t>(rva + at));
            const uint32_t page = readLe32(block);
            const uint32_t blockSize = readLe32(block + 4);
            if (page == 0) break;
            if (blockSize < 8 || at + blockSize > length) return LoadError::BadFormat;
            for (uint32_t i = 0; i < (blockSize - 8) / 2; ++i) {
                const uint16_t entry = readLe16(block + 8 + i * 2);
                if (entry >> 12 != 3) continue;  // only 32-bit absolute addresses move
                const uint64_t target = uint64_t{page} + (entry & 0xFFF);
                if (!image.holds(target, 4)) return LoadError::BadFormat;
                uint8_t* word = image.at(static_cast<uint32_t>(target));
                writeLe32(word, readLe32(word) + delta);
            }
            at += blockSize;
        }
        module_->isRelocated = 1;
        return LoadError::None;
    }

    // A module mapped from memory has no slot in the system's per-thread
    // storage: its data would be read through another module's index. Only
    // a template of zeros with nothing to fill (the runtime's own markers)
    // can be given nothing.
    LoadError checkTls() {
        const MappedImage image(base_, h_.imageSize);
        const auto [rva, length] = directory(h_, image, kTls);
        if (rva == 0) return LoadError::None;
        if (length < 24 || !image.holds(rva, 24)) return LoadError::BadFormat;
        const uint8_t* tls = image.at(rva);
        const uint32_t imageBase = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(base_));
        const uint32_t start = readLe32(tls), end = readLe32(tls + 4), callbacks = readLe32(tls + 12);
        const uint32_t zeroFill = readLe32(tls + 16);
        if (end < start) return LoadError::BadFormat;
        if (start != 0) {
            const uint64_t templateRva = uint64_t{start} - imageBase;
            if (start < imageBase || !image.holds(templateRva, end - start)) return LoadError::BadFormat;
            for (uint32_t i = 0; i < end - start; ++i)
                if (image.at(static_cast<uint32_t>(templateRva))[i] != 0) return LoadError::NotSupported;
        }
        if (zeroFill != 0) return LoadError::NotSupported;
        if (callbacks != 0) {
            for (uint64_t at = uint64_t{callbacks} - imageBase;; at += 4) {
                if (callbacks < imageBase || !image.holds(at, 4)) return LoadError::BadFormat;
                const uint32_t callback = readLe32(image.at(static_cast<uint32_t>(at)));
                if (callback == 0) break;
                if (callback < imageBase || !image.holds(uint64_t{callback} - imageBase, 1))
                    return LoadError::BadFormat;
                module_->tlsCallbacks.push_back(callback);
            }
        }
        return LoadError::None;
    }

    LoadError resolveImports() {
        const MappedImage image(base_, h_.imageSize);
        const auto [rva, length] = directory(h_, image, kImport);
        if (rva == 0 || length == 0) return LoadError::None;
        for (uint64_t at = rva;; at += 20) {
            if (!image.holds(at, 20)) break;
            const uint8_t* descriptor = image.at(static_cast<uint32_t>(at));
            const uint32_t nameRva = readLe32(descriptor + 12);
            if (nameRva == 0) break;
            const char* name = image.name(nameRva);
            if (!name) return LoadError::BadFormat;
            void* library = hooks_.loadLibrary(name, hooks_.user);
            if (!library) return LoadError::ModuleNotFound;
            try {
                module_->importModules.push_back(library);
            } catch (const std::bad_alloc&) {
                hooks_.freeLibrary(library, hooks_.user);
                return LoadError::OutOfMemory;
            }
            const uint32_t lookup = readLe32(descriptor) ? readLe32(descriptor) : readLe32(descriptor + 16);
            const uint32_t addresses = readLe32(descriptor + 16);
            for (uint64_t i = 0;; ++i) {
                const uint64_t lookupAt = uint64_t{lookup} + i * 4, addressAt = uint64_t{addresses} + i * 4;
                if (!image.holds(lookupAt, 4) || !image.holds(addressAt, 4)) return LoadError::BadFormat;
                const uint32_t thunk = readLe32(image.at(static_cast<uint32_t>(lookupAt)));
                if (thunk == 0) break;
                uintptr_t function;
                if (thunk & 0x80000000u) {
                    function = hooks_.procedure(library, nullptr, static_cast<uint16_t>(thunk), hooks_.user);
                } else {
                    const char* procedure = image.name(thunk + 2);
                    if (!image.holds(thunk, 2) || !procedure) return LoadError::BadFormat;
                    function = hooks_.procedure(library, procedure, 0, hooks_.user);
                }
                if (function == 0 || function > UINT32_MAX) return LoadError::ProcedureNotFound;
                writeLe32(image.at(static_cast<uint32_t>(addressAt)), static_cast<uint32_t>(function));
            }
        }
        return LoadError::None;
    }

    uint64_t sectionSize(const Section& s) const {
        if (s.rawSize) return s.rawSize;
        if (s.characteristics & kSectionInitializedData) return h_.initializedDataSize;
        if (s.characteristics & kSectionUninitializedData) return h_.uninitializedDataSize;
        return 0;
    }

    struct Group {
        uint64_t address;  // relative to the base
        uint64_t pageAddress;
        uint64_t size;
        uint32_t characteristics;
        bool last;
    };

    // Sections sharing a page get one protection: what all of them need.
    LoadError protectSections() {
        if (h_.sections.empty()) return LoadError::None;
        const uint64_t page = hooks_.pageSize;
        const auto& first = h_.sections.front();
        Group group{first.virtualAddress, alignDown(first.virtualAddress, page), sectionSize(first),
                    first.characteristics, false};
        for (size_t i = 1; i < h_.sections.size(); ++i) {
            const auto& s = h_.sections[i];
            const uint64_t address = s.virtualAddress;
            const uint64_t pageAddress = alignDown(address, page);
            const uint64_t size = sectionSize(s);
            if (group.pageAddress == pageAddress || group.address + group.size > pageAddress) {
                if ((s.characteristics & kSectionDiscardable) == 0 ||
                    (group.characteristics & kSectionDiscardable) == 0) {
                    group.characteristics = (group.characteristics | s.characteristics) & ~kSectionDiscardable;
                } else {
                    group.characteristics |= s.characteristics;
                }
                group.size = std::max(group.size, address + size - group.address);
                continue;
            }
            if (auto e = finalize(group); e != LoadError::None) return e;
            group = {address, pageAddress, size, s.characteristics, false};
        }
        group.last = true;
        return finalize(group);
    }

    LoadError finalize(const Group& group) {
        if (group.size == 0) return LoadError::None;
        // Never past the mapping, whatever the headers claim.
        const uint64_t mapped = alignUp(h_.imageSize, hooks_.pageSize);
        const uint64_t size = std::min(group.size, mapped - std::min(group.address, mapped));
        if (size == 0) return LoadError::None;
        if (group.characteristics & kSectionDiscardable) {
            if (group.address == group.pageAddress &&
                (group.last || h_.sectionAlignment == hooks_.pageSize || size % hooks_.pageSize == 0))
            {
                hooks_.release(base_ + group.address, static_cast<size_t>(size), kMemDecommit, hooks_.user);
                module_->unreadable.emplace_back(static_cast<uint32_t>(group.address),
                                                 static_cast<uint32_t>(alignUp(size, hooks_.pageSize)));
            }
            return LoadError::None;
        }
        if (!(group.characteristics & (kSectionRead | kSectionExecute)))
            module_->unreadable.emplace_back(static_cast<uint32_t>(group.pageAddress),
                                             static_cast<uint32_t>(size + group.address - group.pageAddress));
        if (!hooks_.protect(base_ + group.address, static_cast<size_t>(size), protectionOf(group.characteristics),
                            hooks_.user))
            return LoadError::BadFormat;
        return LoadError::None;
    }

    LoadError start() {
        const uintptr_t base = reinterpret_cast<uintptr_t>(base_);
        for (uintptr_t callback : module_->tlsCallbacks) hooks_.callEntry(callback, base, kProcessAttach, hooks_.user);
        if (h_.entryPoint == 0) return LoadError::None;
        if (h_.entryPoint >= h_.imageSize) return LoadError::BadFormat;
        if (!module_->isDLL) {
            module_->executableEntry = base + h_.entryPoint;
            return LoadError::None;
        }
        module_->entryPoint = base + h_.entryPoint;
        if (!hooks_.callEntry(module_->entryPoint, base, kProcessAttach, hooks_.user)) {
            // The DLL's runtime may have half started: let it take down what
            // its TLS callbacks set up.
            for (auto it = module_->tlsCallbacks.rbegin(); it != module_->tlsCallbacks.rend(); ++it)
                hooks_.callEntry(*it, base, kProcessDetach, hooks_.user);
            return LoadError::InitializationFailed;
        }
        module_->initialized = 1;
        return LoadError::None;
    }

    void release() {
        if (module_) {
            for (void* library : module_->importModules) hooks_.freeLibrary(library, hooks_.user);
            module_.reset();
        }
        if (base_) hooks_.release(base_, 0, kMemRelease, hooks_.user);
        base_ = nullptr;
    }

    const uint8_t* data_;
    size_t size_;
    const LoaderHooks& hooks_;
    Headers h_{};
    uint8_t* base_ = nullptr;
    std::unique_ptr<ModuleImage> module_;
};

}  // namespace

std::string describeLoadError(LoadError error) {
    switch (error) {
        case LoadError::None: return "no error";
        case LoadError::InvalidData: return "the image is cut short";
        case LoadError::NotSupported: return "the image needs static thread-local storage, which a module mapped from memory cannot have";
        case LoadError::OutOfMemory: return "there is not enough memory to map the image";
        case LoadError::ModuleNotFound: return "a library the image imports is not in the system folder";
        case LoadError::ProcedureNotFound: return "a function the image imports, or one asked of it, does not exist";
        case LoadError::BadFormat: return "the image is not a valid 32-bit Windows DLL that can run here";
        case LoadError::InitializationFailed: return "the image's entry point refused to start";
    }
    return "error " + std::to_string(static_cast<uint32_t>(error));
}

ModuleImage* mapModuleImage(const uint8_t* data, size_t size, const LoaderHooks& hooks, LoadError& error) {
    if (!data || hooks.pageSize == 0) {
        error = LoadError::InvalidData;
        return nullptr;
    }
    return Mapper(data, size, hooks).map(error);
}

namespace {

struct ExportTable {
    uint32_t ordinalBase;
    uint32_t functionCount, nameCount;
    uint32_t functions, names, ordinals;  // RVAs of the three tables
};

// The export directory with its tables checked to lie inside the image.
std::optional<ExportTable> exportTable(const ModuleImage* module, const MappedImage& image) {
    if (!image.holds(static_cast<uint64_t>(module->headers - module->codeBase), kNtHeadersSize)) return std::nullopt;
    const uint8_t* nt = module->headers;
    const uint32_t directoryCount = std::min<uint32_t>(readLe32(nt + 24 + 92), 16);
    if (directoryCount <= kExport) return std::nullopt;
    const uint32_t rva = readLe32(nt + 24 + 96), length = readLe32(nt + 24 + 100);
    if (rva == 0 || length == 0 || !image.holds(rva, 40)) return std::nullopt;
    const uint8_t* exports = image.at(rva);
    ExportTable table{readLe32(exports + 16), readLe32(exports + 20), readLe32(exports + 24),
                      readLe32(exports + 28), readLe32(exports + 32), readLe32(exports + 36)};
    if (table.functionCount == 0 || !image.holds(table.functions, uint64_t{table.functionCount} * 4))
        return std::nullopt;
    if (!image.holds(table.names, uint64_t{table.nameCount} * 4) ||
        !image.holds(table.ordinals, uint64_t{table.nameCount} * 2))
        return std::nullopt;
    return table;
}

// The function at `index` of the export table; 0 when there is none.
uintptr_t exportedFunction(const ModuleImage* module, const MappedImage& image, const ExportTable& table,
                           uint64_t index) {
    if (index >= table.functionCount) return 0;
    const uint32_t address = readLe32(image.at(static_cast<uint32_t>(table.functions + index * 4)));
    if (address == 0 || address >= module->imageSize) return 0;
    return reinterpret_cast<uintptr_t>(module->codeBase) + address;
}

}  // namespace

uintptr_t findModuleExport(const ModuleImage* module, const char* name, LoadError& error) {
    error = LoadError::ProcedureNotFound;
    if (!module || !name) return 0;
    const MappedImage image(module->codeBase, module->imageSize, &module->unreadable);
    const auto table = exportTable(module, image);
    if (!table || table->nameCount == 0) return 0;
    for (uint32_t i = 0; i < table->nameCount; ++i) {
        const char* candidate = image.name(readLe32(image.at(table->names + i * 4)));
        if (!candidate || std::strcmp(candidate, name) != 0) continue;
        const uintptr_t function = exportedFunction(module, image, *table, readLe16(image.at(table->ordinals + i * 2)));
        if (function) error = LoadError::None;
        return function;
    }
    return 0;
}

uintptr_t findModuleOrdinal(const ModuleImage* module, uint16_t ordinal, LoadError& error) {
    error = LoadError::ProcedureNotFound;
    if (!module) return 0;
    const MappedImage image(module->codeBase, module->imageSize, &module->unreadable);
    const auto table = exportTable(module, image);
    if (!table || ordinal < table->ordinalBase) return 0;
    const uintptr_t function = exportedFunction(module, image, *table, ordinal - table->ordinalBase);
    if (function) error = LoadError::None;
    return function;
}

void freeModule(ModuleImage* module) {
    if (!module) return;
    const auto& hooks = module->hooks;
    const uintptr_t base = reinterpret_cast<uintptr_t>(module->codeBase);
    if (module->initialized) {
        hooks.callEntry(module->entryPoint, base, kProcessDetach, hooks.user);
        // The runtime's process-wide handlers go with its TLS callbacks;
        // left in place they would outlive the image.
        for (auto it = module->tlsCallbacks.rbegin(); it != module->tlsCallbacks.rend(); ++it)
            hooks.callEntry(*it, base, kProcessDetach, hooks.user);
    }
    for (void* library : module->importModules)
        if (library) hooks.freeLibrary(library, hooks.user);
    hooks.release(module->codeBase, 0, kMemRelease, hooks.user);
    delete module;
}

void notifyThread(ModuleImage* module, bool attach) {
    if (!module || !module->initialized) return;
    const auto& hooks = module->hooks;
    const uintptr_t base = reinterpret_cast<uintptr_t>(module->codeBase);
    if (attach) {
        for (uintptr_t callback : module->tlsCallbacks) hooks.callEntry(callback, base, kThreadAttach, hooks.user);
        hooks.callEntry(module->entryPoint, base, kThreadAttach, hooks.user);
    } else {
        hooks.callEntry(module->entryPoint, base, kThreadDetach, hooks.user);
        for (auto it = module->tlsCallbacks.rbegin(); it != module->tlsCallbacks.rend(); ++it)
            hooks.callEntry(*it, base, kThreadDetach, hooks.user);
    }
}

}  // namespace loader
