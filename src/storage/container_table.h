#pragma once
// The table at the end of a container (see repacker_storage.h for the whole
// layout): the marker "#MRE55!GN#", one 16-byte record per chunk, the record
// count and a reserved word. It is decoded from bytes, and only a table whose
// every record points inside the file before it is accepted, so a reader may
// follow the records without checking them again.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct ContainerTable {
    struct Record {
        uint32_t dataOffset = 0;
        uint32_t dataSize = 0;
        uint32_t nameOffset = 0;
        uint32_t nameLength = 0;

        bool operator==(const Record&) const = default;
    };

    static constexpr uint32_t kMarkerSize = 10;
    static constexpr uint32_t kRecordSize = 16;
    // The record count and the reserved word close the table.
    static constexpr uint32_t kCountsSize = 8;
    static constexpr uint32_t kMaxNameLength = 1048575;

    std::vector<Record> records;
    uint32_t reserved = 0;

    bool operator==(const ContainerTable&) const = default;

    // Size of the whole table, marker to reserved word, given its last
    // kCountsSize bytes.
    static uint64_t SizeFromCounts(std::span<const std::byte, kCountsSize> counts);

    // Decodes the table at the end of `tail`: the bytes of a container up to
    // its sign area, or any last part of them that holds the whole table,
    // starting at `tailOffset` in the container. nullopt when the table does
    // not fit in `tail`, its marker is wrong, or a record's data or name
    // reaches past the marker or is longer than kMaxNameLength.
    static std::optional<ContainerTable> Decode(std::span<const std::byte> tail, uint64_t tailOffset);

    // The table as Decode reads it, marker to reserved word; the count is the
    // number of records.
    std::vector<std::byte> Encode() const;
};
