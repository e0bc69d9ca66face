/*
 * Builds a 32-bit DLL image as bytes for tests. build() copies the caller's sections and then
 * appends generated sections in a fixed order: .idata, .edata, .tls, then .reloc. Each new section
 * takes sectionAddress(all.size()), so its RVA is known before its bytes are written, and table
 * entries can hold RVAs directly. Data-directory entries go into a map, and the headers are
 * written last. .reloc comes after .tls because the TLS pointer fields are added to the words it
 * relocates. iat_ is refilled on every build, so importAddressTable is meaningful only after
 * build().
 */
#include "loader/pe_builder.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Writes little-endian values and grows the buffer with zeros first, so tables can be written out
// of order and past the current end.
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    if (b.size() < at + 4) b.resize(at + 4);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// Copies the terminating NUL as well, so each name takes size()+1 bytes.
void putText(std::vector<uint8_t>& b, size_t at, const std::string& s) {
    if (b.size() < at + s.size() + 1) b.resize(at + s.size() + 1);
    std::memcpy(b.data() + at, s.c_str(), s.size() + 1);
}
// Rounds v up to a multiple of a, e.g. alignUp(13, 2) = 14; a must not be zero.
uint32_t alignUp(uint32_t v, uint32_t a) { return (v + a - 1) / a * a; }

}  // namespace

std::vector<uint8_t> PeBuilder::build() {
    auto all = sections;
    std::map<int, std::pair<uint32_t, uint32_t>> directories;  // index -> rva, size
    // Cleared so a second build does not keep the previous build's entries.
    iat_.clear();

    // Tables go into sections of their own after the caller's.
    if (!imports.empty()) {
        const uint32_t rva = sectionAddress(all.size());
        std::vector<uint8_t> d;
        // Descriptors are 20 bytes each plus one zero terminator, and each library's tables follow
        // them. With 2 imports, the first lookup table starts at offset 60.
        size_t at = (imports.size() + 1) * 20;
        std::vector<uint32_t> lookups, names;
        for (const auto& import : imports) {
            const uint32_t lookup = static_cast<uint32_t>(at);
            at += (import.functions.size() + 1) * 4;
            const uint32_t addresses = static_cast<uint32_t>(at);
            at += (import.functions.size() + 1) * 4;
            lookups.push_back(lookup);
            iat_.push_back(rva + addresses);
            for (size_t i = 0; i < import.functions.size(); ++i) {
                uint32_t thunk;
                // An ordinal thunk sets the high bit. A named one holds the RVA of a hint/name
                // entry with hint 0.
                if (auto* ordinal = std::get_if<uint16_t>(&import.functions[i])) {
                    thunk = 0x80000000u | *ordinal;
                } else {
                    thunk = rva + static_cast<uint32_t>(at);
                    put16(d, at, 0);
                    putText(d, at + 2, std::get<std::string>(import.functions[i]));
                    // Each hint/name entry starts on an even offset. For "Foo" at 100: 100+2+4 =
                    // 106, already even.
                    at = alignUp(static_cast<uint32_t>(at + 2 + std::get<std::string>(import.functions[i]).size() + 1), 2);
                }
                put32(d, lookup + i * 4, thunk);
                put32(d, addresses + i * 4, thunk);
            }
            put32(d, lookup + import.functions.size() * 4, 0);
            put32(d, addresses + import.functions.size() * 4, 0);
            // The library's name comes after its function names.
            names.push_back(static_cast<uint32_t>(at));
            putText(d, at, import.library);
            at += import.library.size() + 1;
        }
        for (size_t i = 0; i < imports.size(); ++i) {
            put32(d, i * 20, rva + lookups[i]);
            put32(d, i * 20 + 12, rva + names[i]);
            put32(d, i * 20 + 16, iat_[i]);
        }
        // Sets the terminator descriptor's last field to zero; writing it also extends the buffer
        // to cover that descriptor.
        put32(d, imports.size() * 20 + 16, 0);
        d.resize(alignUp(static_cast<uint32_t>(d.size()), 0x200));
        // The directory size counts the descriptors, terminator included, and not the tables after
        // them.
        directories[1] = {rva, static_cast<uint32_t>((imports.size() + 1) * 20)};
        all.push_back({".idata", kData, d});
    }
    if (!exports.empty()) {
        const uint32_t rva = sectionAddress(all.size());
        std::vector<uint8_t> d(40, 0);
        const uint32_t n = static_cast<uint32_t>(exports.size());
        // The tables follow the 40-byte directory. With n=2: functions at 40, names at 48,
        // ordinals at 56, name text from 60.
        const uint32_t functions = 40, names = functions + 4 * n, ordinals = names + 4 * n;
        uint32_t text = ordinals + 2 * n;
        put32(d, 16, 1);
        put32(d, 20, n);
        put32(d, 24, n);
        put32(d, 28, rva + functions);
        put32(d, 32, rva + names);
        put32(d, 36, rva + ordinals);
        for (uint32_t i = 0; i < n; ++i) {
            put32(d, functions + 4 * i, exports[i].second);
            put32(d, names + 4 * i, rva + text);
            // Name i maps to function i, and the ordinal base is 1 (offset 16).
            put16(d, ordinals + 2 * i, i);
            putText(d, text, exports[i].first);
            text += static_cast<uint32_t>(exports[i].first.size() + 1);
        }
        d.resize(alignUp(static_cast<uint32_t>(d.size()), 0x200));
        directories[0] = {rva, 40};
        all.push_back({".edata", kRead, d});
    }
    // Copied so the TLS fields can be relocated without changing absoluteWords.
    std::vector<uint32_t> words = absoluteWords;
    if (hasTls) {
        const uint32_t rva = sectionAddress(all.size());
        std::vector<uint8_t> d(24, 0);
        // The 24-byte TLS directory comes first, then the template at 24, then the callback array
        // aligned to 4.
        const uint32_t templateAt = 24, callbacksAt = alignUp(24 + static_cast<uint32_t>(tls.templateData.size()), 4);
        d.resize(callbacksAt);
        std::copy(tls.templateData.begin(), tls.templateData.end(), d.begin() + templateAt);
        put32(d, 0, imageBase + rva + templateAt);
        put32(d, 4, imageBase + rva + templateAt + static_cast<uint32_t>(tls.templateData.size()));
        // The index slot sits just past the callback array's zero terminator, which is why it is
        // written at callbacksAt + 4*(count+1).
        put32(d, 8, imageBase + rva + callbacksAt + 4 * static_cast<uint32_t>(tls.callbacks.size() + 1));  // index
        put32(d, 12, imageBase + rva + callbacksAt);
        put32(d, 16, tls.zeroFill);
        // These four fields hold absolute addresses, imageBase + RVA, so they must be relocated.
        for (int field : {0, 4, 8, 12}) words.push_back(rva + field);
        for (size_t i = 0; i < tls.callbacks.size(); ++i) {
            put32(d, callbacksAt + 4 * i, imageBase + tls.callbacks[i]);
            words.push_back(rva + callbacksAt + 4 * static_cast<uint32_t>(i));
        }
        put32(d, callbacksAt + 4 * tls.callbacks.size(), 0);
        put32(d, callbacksAt + 4 * tls.callbacks.size() + 4, 0);  // the index slot
        d.resize(alignUp(static_cast<uint32_t>(d.size()), 0x200));
        directories[9] = {rva, 24};
        all.push_back({".tls", kData, d});
    }
    if (relocations && !words.empty()) {
        const uint32_t rva = sectionAddress(all.size());
        std::map<uint32_t, std::vector<uint16_t>> blocks;
        // Words are grouped by 4 KiB page, and each entry is type 3 in the top four bits plus a
        // 12-bit offset. Word 0x2014 gives page 0x2000 and entry 0x3014.
        for (uint32_t word : words) blocks[word & ~0xFFFu].push_back(static_cast<uint16_t>(0x3000 | (word & 0xFFF)));
        std::vector<uint8_t> d;
        for (auto& [page, entries] : blocks) {
            // Keeps each block's size a multiple of 4.
            if (entries.size() % 2) entries.push_back(0);  // type 0 pads the block
            const size_t at = d.size();
            put32(d, at, page);
            put32(d, at + 4, static_cast<uint32_t>(8 + 2 * entries.size()));
            for (size_t i = 0; i < entries.size(); ++i) put16(d, at + 8 + 2 * i, entries[i]);
        }
        // The directory size is taken before padding, so the loader does not read the padding as
        // blocks.
        directories[5] = {rva, static_cast<uint32_t>(d.size())};
        d.resize(alignUp(static_cast<uint32_t>(d.size()), 0x200));
        all.push_back({".reloc", 0x42000040, d});
    }

    const uint32_t headersSize = 0x400;
    uint32_t fileAt = headersSize;
    // Starts at the last section's RVA and is raised in the loop below.
    uint32_t imageEnd = sectionAddress(all.size() - 1);
    std::vector<uint8_t> image(headersSize, 0);
    // e_lfanew at 0x3C points to 0x80, where the PE signature, machine, section count,
    // optional-header size 224 and characteristics follow.
    put16(image, 0, 0x5A4D);
    put32(image, 0x3C, 0x80);
    const size_t nt = 0x80;
    put32(image, nt, 0x00004550);
    put16(image, nt + 4, 0x014C);
    put16(image, nt + 6, static_cast<uint32_t>(all.size()));
    put16(image, nt + 20, 224);
    put16(image, nt + 22, characteristics);
    const size_t opt = nt + 24;
    // PE32 optional header: entry point at 16, base at 28, section alignment 0x1000, file
    // alignment 0x200, header size at 60, then 16 directories from 96, 8 bytes each.
    put16(image, opt, 0x10B);
    put32(image, opt + 16, entryPoint);
    put32(image, opt + 28, imageBase);
    put32(image, opt + 32, 0x1000);
    put32(image, opt + 36, 0x200);
    put32(image, opt + 60, headersSize);
    put32(image, opt + 92, 16);
    for (auto& [index, entry] : directories) {
        put32(image, opt + 96 + 8 * index, entry.first);
        put32(image, opt + 100 + 8 * index, entry.second);
    }
    for (size_t i = 0; i < all.size(); ++i) {
        const size_t s = opt + 224 + 40 * i;
        // Names longer than 8 bytes are cut. Shorter ones keep the zero padding from the header
        // buffer.
        std::memcpy(image.data() + s, all[i].name.data(), std::min<size_t>(8, all[i].name.size()));
        const uint32_t raw = static_cast<uint32_t>(all[i].data.size());
        // A section with no raw data and no virtual size is given one page.
        const uint32_t virtualSize = all[i].virtualSize ? all[i].virtualSize : (raw ? raw : 0x1000);
        put32(image, s + 8, virtualSize);
        put32(image, s + 12, sectionAddress(i));
        put32(image, s + 16, raw);
        // File offsets are a running sum from 0x400, matching the append order below. A section
        // without data gets offset 0.
        put32(image, s + 20, raw ? fileAt : 0);
        put32(image, s + 36, all[i].characteristics);
        // For example, a section at 0x3000 with virtual size 0x1200 raises imageEnd to 0x5000.
        imageEnd = std::max(imageEnd, sectionAddress(i) + alignUp(std::max(virtualSize, raw), 0x1000));
        fileAt += raw;
    }
    put32(image, opt + 56, imageEnd);
    for (const auto& section : all) image.insert(image.end(), section.data.begin(), section.data.end());
    return image;
}
