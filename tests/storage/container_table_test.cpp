/*
 * Tests ContainerTable, the table at the end of a container. It holds a marker, then 16-byte
 * records of four little-endian 32-bit fields, then a record count and a reserved word. tableOf
 * lays those bytes out by hand, so Encode and Decode are checked against a separate layout. Decode
 * takes the tail bytes and the tail's offset in the file. It must reject records reaching past the
 * marker, names over the maximum length, and counts that do not match the bytes.
 */
#include "storage/container_table.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/little_endian.h"

namespace {

using Record = ContainerTable::Record;
using Bytes = std::vector<std::byte>;

// A table laid out field by field, independently of Encode.
Bytes tableOf(const std::vector<Record>& records, uint32_t count, uint32_t reserved = 0) {
    Bytes b;
    // The marker's characters are appended without the string's terminating zero.
    for (const char c : std::string("#MRE55!GN#")) b.push_back(static_cast<std::byte>(c));
    for (const Record& r : records)
        for (const uint32_t field : {r.dataOffset, r.dataSize, r.nameOffset, r.nameLength}) platform::appendLe32(b, field);
    platform::appendLe32(b, count);
    platform::appendLe32(b, reserved);
    return b;
}

// Chunks and names lie before the marker; the marker's place in the file is
// the tail's offset plus what the tail holds before the table.
TEST(ContainerTable, RecordsMustEndBeforeTheMarker) {
    // The longest-name cases put the marker at twice kMaxNameLength, so only the length limit can
    // reject them.
    constexpr uint32_t kMax = ContainerTable::kMaxNameLength;
    struct Case {
        const char* what;
        size_t before;  // bytes of the tail before the table
        uint64_t tailOffset;
        Record record;
        bool accepted;
    };
    // With before 0 and tailOffset 100, the marker sits at 100, so data or a name may end at 100
    // but not 101. With before 8 the marker is at 8 + tailOffset, so offset 1 admits a 9-byte
    // chunk. 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, so the end has to be checked without that
    // overflow.
    const Case cases[] = {
        {"data ends at the marker", 0, 100, {0, 100, 0, 0}, true},
        {"data one byte past the marker", 0, 100, {0, 101, 0, 0}, false},
        {"empty chunk at the marker", 0, 100, {100, 0, 100, 0}, true},
        {"empty chunk past the marker", 0, 100, {101, 0, 0, 0}, false},
        {"name ends at the marker", 0, 100, {0, 0, 90, 10}, true},
        {"name one byte past the marker", 0, 100, {0, 0, 91, 10}, false},
        {"data end wraps past 32 bits", 0, 100, {0xFFFFFFF0, 0x20, 0, 0}, false},
        {"name end wraps past 32 bits", 0, 100, {0, 0, 0xFFFFFFFF, 2}, false},
        {"longest name", 0, 2 * uint64_t{kMax}, {0, 0, 0, kMax}, true},
        {"name one byte too long", 0, 2 * uint64_t{kMax}, {0, 0, 0, kMax + 1}, false},
        {"whole container: data ends at the marker", 8, 0, {0, 8, 0, 0}, true},
        {"whole container: data one byte past the marker", 8, 0, {0, 9, 0, 0}, false},
        {"last part of a container: marker past the tail's offset", 8, 1, {0, 9, 0, 0}, true},
    };
    for (const Case& c : cases) {
        Bytes tail(c.before, std::byte{'d'});
        const Bytes table = tableOf({c.record}, 1);
        tail.insert(tail.end(), table.begin(), table.end());
        // Decode returns an empty optional on rejection, and an accepted record must come back
        // field for field.
        const auto decoded = ContainerTable::Decode(tail, c.tailOffset);
        ASSERT_EQ(decoded.has_value(), c.accepted) << c.what;
        if (decoded) {
            EXPECT_EQ(decoded->records, std::vector<Record>{c.record}) << c.what;
        }
    }
}

TEST(ContainerTable, CountMustMatchTheBytes) {
    // This record's data and name end at 1 and 2, far below offset 1000, so only the count decides
    // each case.
    const Record r{0, 1, 1, 1};
    struct Case {
        const char* what;
        Bytes tail;
        bool accepted;
    };
    // Only tables whose count matches the records present are accepted. Inputs shorter than marker
    // plus counts are refused, including the counts alone and nothing at all.
    const Case cases[] = {
        {"no records", tableOf({}, 0), true},
        {"two records", tableOf({r, r}, 2), true},
        {"count one too many", tableOf({r}, 2), false},
        {"count one too few, the marker sought inside a record", tableOf({r, r}, 1), false},
        // 16 times this count is 2^32: a 32-bit size would find an empty table.
        {"count whose table size passes 32 bits", tableOf({}, 0x10000000), false},
        {"largest count", tableOf({}, 0xFFFFFFFF), false},
        {"counts only", Bytes(ContainerTable::kCountsSize), false},
        {"one byte short of an empty table", Bytes(ContainerTable::kMarkerSize + ContainerTable::kCountsSize - 1), false},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ContainerTable::Decode(c.tail, 1000).has_value(), c.accepted) << c.what;
}

TEST(ContainerTable, EncodesWhatItDecodes) {
    ContainerTable table;
    table.records = {{0, 3, 3, 1}, {4, 0, 4, 2}};
    // A nonzero reserved word shows that Encode writes the stored value back.
    table.reserved = 0xA5A5A5A5;
    const Bytes bytes = table.Encode();
    EXPECT_EQ(bytes, tableOf(table.records, 2, 0xA5A5A5A5));
    // The records' data and names end at 4 and 6 at most, so offset 6 puts the marker just where
    // they end.
    EXPECT_EQ(ContainerTable::Decode(bytes, 6), table);
}

}  // namespace
