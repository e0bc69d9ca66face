/*
 * Encodes and decodes the container's closing table in little-endian. Decode finds the table from
 * its trailing counts and rejects any record that points past the marker.
 */
#include "storage/container_table.h"

#include <algorithm>

#include "platform/little_endian.h"

namespace {

constexpr char kMarker[ContainerTable::kMarkerSize + 1] = "#MRE55!GN#";

bool isMarker(std::span<const std::byte> bytes) {
    return std::equal(bytes.begin(), bytes.end(), kMarker,
                      [](std::byte b, char c) { return b == static_cast<std::byte>(c); });
}

}  // namespace

uint64_t ContainerTable::SizeFromCounts(std::span<const std::byte, kCountsSize> counts) {
    // A count of 3 gives 10 + 3 * 16 + 8 = 66 bytes. The 64-bit sum cannot overflow even for the
    // largest count.
    return kMarkerSize + uint64_t{platform::readLe32(counts.data())} * kRecordSize + kCountsSize;
}

std::optional<ContainerTable> ContainerTable::Decode(std::span<const std::byte> tail, uint64_t tailOffset) {
    // Shorter than an empty table, which is 18 bytes.
    if (tail.size() < kMarkerSize + kCountsSize) return std::nullopt;
    const auto counts = tail.last<kCountsSize>();
    // Checked before anything is allocated for the records.
    const uint64_t size = SizeFromCounts(counts);
    if (size > tail.size()) return std::nullopt;
    const auto table = tail.last(static_cast<size_t>(size));
    if (!isMarker(table.first(kMarkerSize))) return std::nullopt;
    // The table's start in the container; e.g. tailOffset 1000, a 200-byte tail and a 66-byte
    // table give 1134.
    const uint64_t markerOffset = tailOffset + (tail.size() - table.size());

    ContainerTable decoded;
    decoded.reserved = platform::readLe32(counts.data() + 4);
    // This equals the stored count, since the size was derived from it.
    const size_t count = (table.size() - kMarkerSize - kCountsSize) / kRecordSize;
    decoded.records.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const std::byte* p = table.data() + kMarkerSize + i * kRecordSize;
        const Record r{platform::readLe32(p), platform::readLe32(p + 4), platform::readLe32(p + 8),
                       platform::readLe32(p + 12)};
        // Sums are taken in 64 bits, so an offset plus a size cannot wrap below markerOffset.
        if (uint64_t{r.dataOffset} + r.dataSize > markerOffset || uint64_t{r.nameOffset} + r.nameLength > markerOffset ||
            r.nameLength > kMaxNameLength)
            return std::nullopt;
        decoded.records.push_back(r);
    }
    return decoded;
}

std::vector<std::byte> ContainerTable::Encode() const {
    std::vector<std::byte> out(kMarkerSize);
    std::transform(kMarker, kMarker + kMarkerSize, out.begin(), [](char c) { return static_cast<std::byte>(c); });
    // Bytes are written in the order Decode reads them: marker, records, count, then reserved
    // word.
    out.reserve(kMarkerSize + records.size() * kRecordSize + kCountsSize);
    for (const Record& r : records) {
        platform::appendLe32(out, r.dataOffset);
        platform::appendLe32(out, r.dataSize);
        platform::appendLe32(out, r.nameOffset);
        platform::appendLe32(out, r.nameLength);
    }
    platform::appendLe32(out, static_cast<uint32_t>(records.size()));
    platform::appendLe32(out, reserved);
    return out;
}
