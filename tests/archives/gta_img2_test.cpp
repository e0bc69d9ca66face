/*
 * Checks GtaIMG2 against archives that Layout writes byte by byte: "VER2", a 32-bit entry count,
 * 32-byte entries of a sector offset, two 16-bit sector sizes and a 24-byte name, then data in
 * 2048-byte sectors. Open must refuse damaged files without changing them, lookups ignore letter
 * case, added files are padded to whole sectors at the end, names and sizes that cannot be stored
 * are refused, a full directory is enlarged by moving files to the end, and the optimised copy
 * packs data in directory order.
 */
#include "archives/gta_img2.h"

#include <gtest/gtest.h>

#include <functional>

#include "errors/error.h"
#include "platform/file_system.h"
#include "platform/little_endian.h"
#include "platform/native_file.h"
#include "support/temp_folder.h"

namespace {

constexpr uint32_t kSector = 2048;

// These write and read little-endian values in place at a byte offset; the string must already
// reach at + 4 or at + 2 bytes.
void put32(std::string& out, size_t at, uint32_t v) { platform::writeLe32(out.data() + at, v); }
void put16(std::string& out, size_t at, uint16_t v) { platform::writeLe16(out.data() + at, v); }
uint32_t get32(const std::string& in, size_t at) { return platform::readLe32(in.data() + at); }
uint16_t get16(const std::string& in, size_t at) { return platform::readLe16(in.data() + at); }

// Bytes that differ from file to file and from sector to sector.
std::string content(const std::string& seed, size_t length) {
    std::string out(length, '\0');
    // Each byte mixes the seed, its sector number and its position, so a file swapped, shifted or
    // cut by a sector compares unequal; the seed must not be empty.
    for (size_t i = 0; i < length; ++i) out[i] = static_cast<char>(seed[i % seed.size()] + i / kSector + i * 31);
    return out;
}

// One directory entry as stored: the offset in sectors, a first and a second 16-bit size, and the
// name.
struct RawEntry {
    uint32_t offset;
    uint16_t firstSize;
    uint16_t secondSize;
    std::string name;  // up to 24 bytes
};

// Lays an archive out byte by byte, independently of the class under test.
struct Layout {
    std::vector<RawEntry> entries;
    std::string data;  // everything from the first data sector on
    uint32_t firstSector;

    explicit Layout(uint32_t firstDataSector) : firstSector(firstDataSector) {}

    // Appends a file of whole sectors and its entry.
    std::string file(const std::string& name, uint16_t sectors) {
        const std::string bytes = content(name, size_t{sectors} * kSector);
        // The new file's sector is the first data sector plus the sectors already laid out: in
        // Layout(1), a two-sector file followed by another puts the second at sector 3.
        entries.push_back({static_cast<uint32_t>(firstSector + data.size() / kSector), sectors, 0, name});
        data += bytes;
        return bytes;
    }
    std::string bytes() const {
        // The header area is firstSector sectors of zeros, so every name under 24 bytes ends in a
        // zero byte; the entries must fit before firstSector.
        std::string out(size_t{firstSector} * kSector, '\0');
        out.replace(0, 4, "VER2");
        put32(out, 4, static_cast<uint32_t>(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i) {
            // Entry i sits at 8 + 32 * i: entry 0 at 8, entry 1 at 40.
            const size_t at = 8 + 32 * i;
            put32(out, at, entries[i].offset);
            put16(out, at + 4, entries[i].firstSize);
            put16(out, at + 6, entries[i].secondSize);
            out.replace(at + 8, entries[i].name.size(), entries[i].name);
        }
        return out + data;
    }
};

// Opened shared for reading and writing, so that the archive may stay open.
std::string readAll(const std::wstring& path) {
    platform::NativeFile file;
    // open returns a value that is set on failure and read one that is empty on failure; either
    // throws, so a partial read never reaches a comparison.
    if (file.open(path, platform::FileMode::ReadWrite)) throw std::runtime_error("cannot open a test file");
    std::string bytes(static_cast<size_t>(*file.size()), '\0');
    const auto got = file.read(bytes.data(), bytes.size());
    if (!got || *got != bytes.size()) throw std::runtime_error("cannot read a test file");
    return bytes;
}

// Returns the message of a thrown Error, or an empty string when nothing was thrown; any other
// exception passes through.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

class GtaIMG2Test : public testing::Test {
protected:
    std::wstring write(const std::wstring& name, const std::string& bytes) {
        const auto path = folder.file(name);
        writeWholeFile(path, bytes);
        return path;
    }
    // Remembers the path so later checks can read the archive again.
    std::wstring archiveOf(const Layout& layout) { return archivePath = write(L"test.img", layout.bytes()); }
    std::string extract(GtaIMG2& archive, const std::wstring& name) {
        // Every extraction overwrites the same output file.
        const auto out = folder.file(L"extracted.bin");
        EXPECT_TRUE(archive.ExtractFile(name, out));
        return readAll(out);
    }

    TempFolder folder;
    std::wstring archivePath;
};

TEST_F(GtaIMG2Test, RefusesDamagedArchivesAtOpen) {
    // good is three sectors: the directory sector and a two-sector file at sector 1.
    Layout one(1);
    one.file("a.dff", 2);
    const std::string good = one.bytes();
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // Keeps the first keep bytes of good, then overwrites the 32-bit value at at.
    auto patched = [&](size_t at, uint32_t value, size_t keep = std::string::npos) {
        std::string bytes = good.substr(0, keep);
        put32(bytes, at, value);
        return bytes;
    };
    // Offset 2 with size 2 ends at sector 4 of a three-sector file; offset 0x7FFFFFFF times 2048
    // exceeds 32 bits; offset 0 lands on the directory; and a file cut to two sectors holds only
    // half of the entry.
    const Case cases[] = {
        {"version 1 archive", "VER1" + good.substr(4), "Wrong IMG signature"},
        {"no header", "VE", "Can't read from IMG archive"},
        {"no count", "VER2\1", "Can't get count of files in IMG archive"},
        {"count beyond the file", patched(4, 0xFFFFFFFF), "Can't read file info from ING archive"},
        {"truncated directory", good.substr(0, 8 + 20), "Can't read file info from ING archive"},
        {"entry past the end", patched(8, 2), "IMG archive entry points outside the file"},
        {"entry far past the end", patched(8, 0x7FFFFFFF), "IMG archive entry points outside the file"},
        {"entry inside the directory", patched(8, 0), "IMG archive entry overlaps the directory"},
        {"data cut off", good.substr(0, 2 * kSector), "IMG archive entry points outside the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = write(L"bad.img", c.bytes);
        GtaIMG2 archive;
        EXPECT_EQ(errorOf([&] { archive.Open(path); }), c.message);
        EXPECT_FALSE(archive.IsOpen());
        // A refused file is left byte for byte as it was.
        EXPECT_EQ(readAll(path), c.bytes);
    }
}

TEST_F(GtaIMG2Test, OpenOfAMissingFileIsFalse) {
    GtaIMG2 archive;
    EXPECT_FALSE(archive.Open(folder.file(L"missing.img")));
    EXPECT_FALSE(archive.IsOpen());
}

TEST_F(GtaIMG2Test, ReadsTheSecondSizeFieldWhenTheFirstIsZero) {
    Layout layout(1);
    const std::string data = layout.file("car.dff", 5);
    // A zero first size makes Open read the second; WriteDirectory then stores the size in the
    // first field and zero in the second.
    layout.entries[0].firstSize = 0;
    layout.entries[0].secondSize = 5;
    GtaIMG2 archive;
    ASSERT_TRUE(archive.Open(archiveOf(layout)));
    EXPECT_EQ(archive.Entries()[0].size, 5u);
    EXPECT_EQ(extract(archive, L"car.dff"), data);
    archive.WriteDirectory();
    const std::string after = readAll(archivePath);
    EXPECT_EQ(get16(after, 8 + 4), 5);
    EXPECT_EQ(get16(after, 8 + 6), 0);
}

TEST_F(GtaIMG2Test, AcceptsALastFileWithoutItsTrailingZeros) {
    Layout layout(1);
    const std::string data = layout.file("tail.txd", 2);
    std::string bytes = layout.bytes();
    // Cutting 100 bytes leaves 2 * 2048 - 100 = 3996 bytes of the last file; Open accepts it and
    // extraction yields just those bytes.
    bytes.resize(bytes.size() - 100);
    const auto path = write(L"short.img", bytes);
    GtaIMG2 archive;
    ASSERT_TRUE(archive.Open(path));
    EXPECT_EQ(extract(archive, L"TAIL.TXD"), data.substr(0, data.size() - 100));
}

TEST_F(GtaIMG2Test, FindsNamesWithoutRegardToCase) {
    Layout layout(1);
    layout.file("Infernus.DFF", 1);
    layout.file(std::string(24, 'n'), 1);  // a full-width name has no terminator
    GtaIMG2 archive;
    ASSERT_TRUE(archive.Open(archiveOf(layout)));
    EXPECT_TRUE(archive.HasFile("infernus.dff"));
    EXPECT_TRUE(archive.HasFile("INFERNUS.dff"));
    // A name is matched whole, never by its prefix.
    EXPECT_FALSE(archive.HasFile("infernus"));
    EXPECT_TRUE(archive.HasFile(std::string(24, 'N')));
    // A missing name and an output in a missing folder both fail, and the missing name creates no
    // output file.
    EXPECT_FALSE(archive.ExtractFile(L"missing.dff", folder.file(L"out.bin")));
    EXPECT_FALSE(platform::exists(folder.file(L"out.bin")));
    EXPECT_FALSE(archive.ExtractFile(L"infernus.dff", folder.file(L"no-such-folder\\out.bin")));
}

TEST_F(GtaIMG2Test, PadsAndSizesAddedFiles) {
    // The end is padded before and after the data, a whole sector of zeros when
    // it is already aligned.
    struct Case {
        size_t sourceLength;
        size_t archiveTail;  // bytes past the last sector of the archive before the add
        uint32_t sectors;
    };
    // Sectors are length / 2048 + 1: 0 and 2047 bytes take 1, 2048 and 2049 take 2. The archive is
    // two sectors, so the new file goes to 4096 / 2048 + 1 = 3 with sector 2 all zeros; with 100
    // tail bytes it is 4196 / 2048 + 1 = 3, and zeros fill bytes 4196 to 6143.
    const Case cases[] = {{0, 0, 1}, {1, 0, 1}, {2047, 0, 1}, {2048, 0, 2}, {2049, 0, 2}, {10, 100, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sourceLength << " bytes, tail " << c.archiveTail);
        Layout layout(1);
        layout.file("old.dff", 1);
        std::string before = layout.bytes() + std::string(c.archiveTail, 'T');
        const auto path = write(L"pad.img", before);
        const std::string source = content("new", c.sourceLength);
        const auto sourcePath = write(L"new.bin", source);
        GtaIMG2 archive;
        ASSERT_TRUE(archive.Open(path));
        ASSERT_TRUE(archive.AddFile(L"new.dff", sourcePath));
        // The new data starts at the sector after the one that holds the old end.
        const uint32_t offset = static_cast<uint32_t>(before.size() / kSector + 1);
        ASSERT_EQ(archive.Entries().size(), 2u);
        EXPECT_EQ(archive.Entries()[1].offset, offset);
        EXPECT_EQ(archive.Entries()[1].size, c.sectors);
        const std::string after = readAll(path);
        // The file grows to whole sectors, so zeros follow the new data.
        ASSERT_EQ(after.size(), (size_t{offset} + c.sectors) * kSector);
        EXPECT_EQ(after.substr(0, before.size()), before);
        EXPECT_EQ(after.substr(before.size(), size_t{offset} * kSector - before.size()),
                  std::string(size_t{offset} * kSector - before.size(), '\0'));
        EXPECT_EQ(after.substr(size_t{offset} * kSector, source.size()), source);
        EXPECT_EQ(extract(archive, L"NEW.DFF"), source + std::string(size_t{c.sectors} * kSector - source.size(), '\0'));
    }
}

TEST_F(GtaIMG2Test, ReplacesAnEntryNamedInAnotherCase) {
    Layout layout(1);
    const std::string old = layout.file("infernus.dff", 1);
    layout.file("other.txd", 1);
    GtaIMG2 archive;
    ASSERT_TRUE(archive.Open(archiveOf(layout)));
    const std::string replacement = content("replacement", 3000);
    // 3000 bytes take 3000 / 2048 + 1 = 2 sectors; the entry keeps its slot and its stored
    // lower-case name and points at the new data at the end.
    ASSERT_TRUE(archive.AddFile(L"INFERNUS.DFF", write(L"r.bin", replacement)));
    archive.WriteDirectory();
    archive.Close();

    ASSERT_TRUE(archive.Open(archivePath));
    ASSERT_EQ(archive.Entries().size(), 2u);
    EXPECT_EQ(archive.Entries()[0].Name(), "infernus.dff");
    EXPECT_EQ(archive.Entries()[0].size, 2u);
    EXPECT_EQ(extract(archive, L"infernus.dff").substr(0, replacement.size()), replacement);
    // The old data stays behind as dead space.
    EXPECT_EQ(readAll(archivePath).substr(kSector, kSector), old);
}

TEST_F(GtaIMG2Test, RefusesNamesThatCannotBeStored) {
    Layout layout(1);
    layout.file("a.dff", 1);
    const std::string before = layout.bytes();
    const auto source = write(L"s.bin", "data");
    // A name needs a zero byte after it in the 24-byte field, so 24 characters or more are too
    // long.
    const std::pair<std::wstring, const char*> cases[] = {
        {std::wstring(24, L'x'), "File name is too long for IMG archive"},
        {L"a_very_long_name_of_a_model.dff", "File name is too long for IMG archive"},
        {L"", "Invalid file name for IMG archive"},
        {std::wstring(L"a\0b", 3), "Invalid file name for IMG archive"},
        {L"\u0100bc", "Invalid file name for IMG archive"},  // narrows to a zero byte
    };
    for (const auto& [name, message] : cases) {
        const auto path = write(L"names.img", before);
        GtaIMG2 archive;
        ASSERT_TRUE(archive.Open(path));
        EXPECT_EQ(errorOf([&] { archive.AddFile(name, source); }), message);
        EXPECT_EQ(archive.Entries().size(), 1u);
        // Every refusal leaves the entries and the file as they were.
        EXPECT_EQ(readAll(path), before);
    }
    // 23 characters is the longest name that keeps its terminator.
    const std::string longest(23, 'y');
    GtaIMG2 archive;
    ASSERT_TRUE(archive.Open(write(L"names.img", before)));
    ASSERT_TRUE(archive.AddFile(std::wstring(longest.begin(), longest.end()), source));
    archive.WriteDirectory();
    const std::string after = readAll(folder.file(L"names.img"));
    // Entry 1's name field starts at 8 + 32 + 8 = 48.
    EXPECT_EQ(after.substr(8 + 32 + 8, 24), longest + '\0');
}

TEST_F(GtaIMG2Test, RefusesFilesTooBigForTheSizeField) {
    Layout layout(1);
    layout.file("a.dff", 1);
    const std::string before = layout.bytes();
    // A file of n bytes takes n / 2048 + 1 sectors; 65,535 is the largest size.
    auto sparseFile = [&](uint64_t size) {
        const auto path = folder.file(L"big.bin");
        platform::NativeFile file;
        EXPECT_FALSE(file.open(path, platform::FileMode::Write));
        EXPECT_FALSE(file.setSize(size - 1));
        EXPECT_FALSE(file.seek(0, platform::SeekOrigin::End).error());
        EXPECT_FALSE(file.write("!", 1));
        return path;
    };
    const auto path = write(L"big.img", before);
    GtaIMG2 archive;
    ASSERT_TRUE(archive.Open(path));
    // 65535 * 2048 bytes would need 65535 + 1 = 65536 sectors, one too many for the 16-bit field;
    // one byte less needs 65534 + 1 = 65535.
    EXPECT_EQ(errorOf([&] { archive.AddFile(L"huge.dff", sparseFile(uint64_t{65535} * kSector)); }),
              "File is too big for IMG archive");
    EXPECT_EQ(readAll(path), before);
    ASSERT_TRUE(archive.AddFile(L"largest.dff", sparseFile(uint64_t{65535} * kSector - 1)));
    EXPECT_EQ(archive.Entries()[1].size, 65535u);
}

TEST_F(GtaIMG2Test, AddingToAMissingSourceChangesNothing) {
    Layout layout(1);
    layout.file("a.dff", 1);
    GtaIMG2 archive;
    ASSERT_TRUE(archive.Open(archiveOf(layout)));
    // A missing source is reported as false before anything is written.
    EXPECT_FALSE(archive.AddFile(L"b.dff", folder.file(L"missing.bin")));
    EXPECT_EQ(archive.Entries().size(), 1u);
    EXPECT_EQ(readAll(archivePath), layout.bytes());
    archive.Close();
    // After Close, AddFile throws instead of writing.
    EXPECT_EQ(errorOf([&] { archive.AddFile(L"b.dff", write(L"b.bin", "b")); }),
              "Trying to write an alignment before opening an archive");
}

// Sector 1 holds 63 entries: 8 + 32 * 63 = 2024 bytes, and a 64th does not fit.
Layout fullDirectory() {
    Layout layout(1);
    // f0 takes sectors 1 and 2, and f1 to f62 one sector each from sector 3, so the file ends at
    // sector 65.
    for (int i = 0; i < 63; ++i) layout.file("f" + std::to_string(i) + ".dff", i == 0 ? 2 : 1);
    return layout;
}

TEST_F(GtaIMG2Test, MakesRoomWhenTheDirectoryIsFull) {
    const Layout layout = fullDirectory();
    GtaIMG2 archive;
    ASSERT_TRUE(archive.Open(archiveOf(layout)));
    const auto source = write(L"new.bin", content("new", 5000));
    const std::string before = readAll(archivePath);
    // With no room for a 64th entry, AddFile throws before writing.
    EXPECT_EQ(errorOf([&] { archive.AddFile(L"new.dff", source); }), "We ran out of space for archive directory section!");
    EXPECT_EQ(readAll(archivePath), before);

    // Every name is checked before any file moves, so one bad name leaves the archive untouched.
    EXPECT_EQ(errorOf([&] { archive.PrepareForNewFiles({"new.dff", std::string(24, 'x')}); }),
              "File name is too long for IMG archive");
    EXPECT_EQ(readAll(archivePath), before);

    archive.PrepareForNewFiles({"new.dff"});
    // The first file (two sectors) went to the end, behind one sector of padding.
    const uint32_t end = static_cast<uint32_t>(before.size() / kSector);
    EXPECT_EQ(archive.Entries()[0].offset, end + 1);
    EXPECT_EQ(archive.FirstDataSector(), 3u);
    ASSERT_TRUE(archive.AddFile(L"new.dff", source));
    archive.WriteDirectory();
    archive.Close();

    ASSERT_TRUE(archive.Open(archivePath));
    ASSERT_EQ(archive.Entries().size(), 64u);
    for (size_t i = 0; i < 63; ++i) {
        const auto& raw = layout.entries[i];
        EXPECT_EQ(extract(archive, std::wstring(raw.name.begin(), raw.name.end())),
                  layout.bytes().substr(size_t{raw.offset} * kSector, size_t{raw.firstSize} * kSector))
            << raw.name;
    }
    EXPECT_EQ(extract(archive, L"new.dff").substr(0, 5000), content("new", 5000));
}

TEST_F(GtaIMG2Test, MakesRoomOnlyForNamesItLacks) {
    struct Case {
        std::vector<std::string> names;
        size_t moved;  // files moved to the end
        size_t added;  // names counted as new
    };
    // Ten names need 320 bytes: one sector is freed, the first file has two.
    // Letter case aside, a name the archive holds needs no room, as adding it
    // replaces the entry.
    const std::vector<std::string> ten = {"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "n9"};
    std::vector<std::string> hundred;
    for (int i = 0; i < 100; ++i) hundred.push_back("h" + std::to_string(i));  // 3200 bytes: two sectors
    // Existing names in any case need no room; ten names make 2024 + 320 = 2344 bytes, past one
    // sector, so f0 moves and frees two; a hundred make 2024 + 3200 = 5224, within the three
    // sectors that move leaves; a repeated name counts twice, 2024 + 64 = 2088, so f0 moves.
    const Case cases[] = {{{}, 0, 0},   {{"f1.dff", "f2.dff"}, 0, 0}, {{"F1.DFF"}, 0, 0},
                          {ten, 1, 10}, {hundred, 1, 100},            {{"x", "x"}, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.size());
        const Layout layout = fullDirectory();
        GtaIMG2 archive;
        ASSERT_TRUE(archive.Open(archiveOf(layout)));
        const size_t sizeBefore = layout.bytes().size();
        archive.PrepareForNewFiles(c.names);
        size_t moved = 0;
        // A file counts as moved when its offset differs from the layout's.
        for (size_t i = 0; i < 63; ++i) moved += archive.Entries()[i].offset != layout.entries[i].offset;
        EXPECT_EQ(moved, c.moved);
        // With nothing moved the file must keep its size.
        if (c.moved == 0) {
            EXPECT_EQ(readAll(archivePath).size(), sizeBefore);
        }
        const uint64_t room = uint64_t{archive.FirstDataSector()} * kSector;
        // The room before the first data sector must hold the header and every old and new entry.
        EXPECT_GE(room, 8 + 32 * (63 + c.added));
    }
}

TEST_F(GtaIMG2Test, HundredNamesMoveEnoughFilesForTwoSectors) {
    const Layout layout = fullDirectory();
    GtaIMG2 archive;
    ASSERT_TRUE(archive.Open(archiveOf(layout)));
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i) names.push_back("h" + std::to_string(i));
    // 163 entries need 8 + 32 * 163 = 5224 bytes, so data starts at sector 3, where f1 stays put.
    archive.PrepareForNewFiles(names);
    const auto source = write(L"s.bin", "s");
    for (const auto& name : names) ASSERT_TRUE(archive.AddFile(std::wstring(name.begin(), name.end()), source));
    archive.WriteDirectory();
    archive.Close();
    ASSERT_TRUE(archive.Open(archivePath));
    EXPECT_EQ(archive.Entries().size(), 163u);
    EXPECT_EQ(extract(archive, L"f1.dff"), layout.bytes().substr(3 * kSector, kSector));
}

TEST_F(GtaIMG2Test, KeepsNewDataClearOfADirectoryWithoutData) {
    // 63 empty entries and no data: the file ends inside the directory's sector.
    Layout layout(1);
    for (int i = 0; i < 63; ++i) layout.entries.push_back({0, 0, 0, "e" + std::to_string(i)});
    // The file ends at 8 + 32 * 63 = 2024, inside sector 0, with no data sector at all.
    const std::string bytes = layout.bytes().substr(0, 8 + 32 * 63);
    const auto path = write(L"nodata.img", bytes);
    GtaIMG2 archive;
    ASSERT_TRUE(archive.Open(path));
    const std::string data = content("first", 100);
    archive.PrepareForNewFiles({"first.dff"});
    ASSERT_TRUE(archive.AddFile(L"first.dff", write(L"s.bin", data)));
    archive.WriteDirectory();
    archive.Close();
    ASSERT_TRUE(archive.Open(path));
    // 64 entries reach byte 2056, into sector 1, so the new data must start at sector 2 or later.
    EXPECT_GE(archive.Entries()[63].offset, 2u);
    EXPECT_EQ(extract(archive, L"first.dff").substr(0, 100), data);
}

TEST_F(GtaIMG2Test, DeleteThenWriteDropsOnlyTheEntry) {
    Layout layout(1);
    layout.file("a.dff", 1);
    layout.file("b.dff", 2);
    layout.file("c.dff", 1);
    GtaIMG2 archive;
    ASSERT_TRUE(archive.Open(archiveOf(layout)));
    // Deletion ignores case, and a name that is missing changes nothing.
    archive.DeleteFile("B.DFF");
    archive.DeleteFile("absent.dff");
    archive.WriteDirectory();
    const std::string before = layout.bytes(), after = readAll(archivePath);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(get32(after, 4), 2u);
    EXPECT_EQ(after.substr(8, 32), before.substr(8, 32));
    // c's entry moves up from byte 72 to 40, the count drops to 2, and the data sectors stay as
    // they were.
    EXPECT_EQ(after.substr(40, 32), before.substr(72, 32));
    EXPECT_EQ(after.substr(kSector), before.substr(kSector));
}

TEST_F(GtaIMG2Test, OptimizedCopyPacksFilesInDirectoryOrder) {
    // Files out of order, dead space between them, an empty entry, and runs
    // longer than the copy buffer.
    Layout layout(2);
    const std::string a = layout.file("a.dff", 3);
    layout.file("dead", 4);
    const std::string big = layout.file("big.txd", 1200);
    const std::string b = layout.file("b.dff", 1);
    const std::string c = layout.file("c.col", 700);
    const auto& e = layout.entries;
    // b and c lie back to back and make one run.
    layout.entries = {e[3], e[4], e[2], e[0], {0, 0, 0, "empty.ifp"}};
    GtaIMG2 archive;
    ASSERT_TRUE(archive.Open(archiveOf(layout)));
    archive.WriteDirectory();
    const auto copyPath = folder.file(L"copy.img");
    ASSERT_TRUE(archive.CreateOptimizedCopy(copyPath));

    const std::string copy = readAll(copyPath);
    // first is the directory rounded up to sectors: 8 + 32 * 5 = 168 bytes, so one sector.
    const size_t n = 5, first = (8 + 32 * n + kSector - 1) / kSector;
    const std::pair<std::string, const std::string*> expected[] = {
        {"b.dff", &b}, {"c.col", &c}, {"big.txd", &big}, {"a.dff", &a}, {"empty.ifp", nullptr}};
    ASSERT_EQ(get32(copy, 4), n);
    EXPECT_EQ(copy.substr(0, 4), "VER2");
    size_t at = first * kSector;
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(expected[i].first);
        const size_t entry = 8 + 32 * i;
        const std::string& data = expected[i].second ? *expected[i].second : std::string();
        // Each entry points at the running byte position in sectors, with its size in the first
        // field and zero in the second.
        EXPECT_EQ(get32(copy, entry), at / kSector);
        EXPECT_EQ(get16(copy, entry + 4), data.size() / kSector);
        EXPECT_EQ(get16(copy, entry + 6), 0);
        EXPECT_EQ(copy.substr(entry + 8, 24), layout.entries[i].name + std::string(24 - layout.entries[i].name.size(), '\0'));
        EXPECT_TRUE(copy.compare(at, data.size(), data) == 0);
        at += data.size();
    }
    // The copy ends right after the last file's data.
    EXPECT_EQ(copy.size(), at);
    // The gap between the entries and the first data sector is zeros.
    EXPECT_EQ(copy.substr(8 + 32 * n, first * kSector - 8 - 32 * n), std::string(first * kSector - 8 - 32 * n, '\0'));
}

TEST_F(GtaIMG2Test, OptimizedCopyKeepsLaterFilesAlignedWhenTheArchiveEndsShort) {
    Layout layout(1);
    const std::string last = layout.file("last.dff", 2);
    const std::string first = layout.file("first.dff", 1);
    std::swap(layout.entries[0], layout.entries[1]);  // first.dff lies at the end, cut short
    // last.dff starts at sector 1 for two sectors and first.dff at sector 3; cutting 1000 bytes
    // leaves first.dff 2048 - 1000 = 1048 bytes.
    std::string bytes = layout.bytes();
    bytes.resize(bytes.size() - 1000);
    const auto path = write(L"short.img", bytes);
    GtaIMG2 archive;
    ASSERT_TRUE(archive.Open(path));
    ASSERT_TRUE(archive.CreateOptimizedCopy(folder.file(L"copy.img")));
    const std::string copy = readAll(folder.file(L"copy.img"));
    // first.dff fills sector 1 padded with 1000 zeros, so last.dff starts at sector 2 and the copy
    // is four sectors.
    ASSERT_EQ(copy.size(), 4u * kSector);
    EXPECT_EQ(copy.substr(kSector, kSector), first.substr(0, kSector - 1000) + std::string(1000, '\0'));
    EXPECT_EQ(get32(copy, 8 + 32), 2u);
    EXPECT_EQ(copy.substr(2 * kSector), last);
}

}  // namespace
