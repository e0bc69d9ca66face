/*
 * Tests the RepackerStorage container format. Chunk data and names are written back to back,
 * followed by a marker and a table of 16-byte records. Each record holds four little-endian 32-bit
 * fields: data offset, data size, name offset and name length. After the table come the record
 * count, a zero word, and a 21-byte tail of 20 bytes and '*'. Layout builds this format by hand as
 * an independent reference, while the fixture writes through the storage's own writer and reopens
 * for reading. Tests cover read limits, lookup rules, error codes for misuse and damage, and
 * finding the table when a certificate follows, with SignSizeFor giving the bytes to skip.
 */
#include "storage/repacker_storage.h"

#include <gtest/gtest.h>

#include <cstring>

#include "errors/application_exception.h"
#include "errors/error.h"
#include "platform/little_endian.h"
#include "support/temp_folder.h"
#include "support/exceptions.h"

namespace {

// The sign size of a container with nothing after its tail; the tests pass it wherever no
// certificate follows.
constexpr uint32_t S = RepackerStorage::kUnsignedSignSize;

// Lays out a container byte by byte, independently of the writer under test.
struct Layout {
    std::vector<char> bytes;
    std::vector<RepackerStorage::Record> records;

    // Data first, then the name, each at the current end, and the record points at both; no
    // terminator is written after the name.
    void chunk(const std::string& name, const std::string& data) {
        const auto dataOffset = static_cast<uint32_t>(bytes.size());
        bytes.insert(bytes.end(), data.begin(), data.end());
        const auto nameOffset = static_cast<uint32_t>(bytes.size());
        bytes.insert(bytes.end(), name.begin(), name.end());
        records.push_back({dataOffset, static_cast<uint32_t>(data.size()), nameOffset, static_cast<uint32_t>(name.size())});
    }
    std::vector<char> finish() const {
        std::vector<char> out = bytes;
        out.insert(out.end(), "#MRE55!GN#", "#MRE55!GN#" + 10);
        for (const auto& r : records) {
            platform::appendLe32(out, r.dataOffset);
            platform::appendLe32(out, r.dataSize);
            platform::appendLe32(out, r.nameOffset);
            platform::appendLe32(out, r.nameLength);
        }
        platform::appendLe32(out, static_cast<uint32_t>(records.size()));
        platform::appendLe32(out, 0);
        // Tail bytes run 1, 6, up to 96, inside the range 1 to 100 that WritesTheDocumentedLayout
        // checks the writer's bytes against.
        for (int i = 0; i < 20; ++i) out.push_back(static_cast<char>(1 + i * 5));
        out.push_back('*');
        return out;
    }
};

std::string readAll(IStorageStream& stream, size_t piece = 7) {
    std::vector<char> buffer(piece);
    std::string out;
    while (const size_t n = stream.Read(buffer, piece)) out.append(buffer.data(), n);
    return out;
}

std::wstring codeOf(const std::function<void()>& f) {
    return applicationErrorOf(f).name;
}

class RepackerStorageTest : public testing::Test {
protected:
    std::wstring write(const std::vector<std::pair<std::wstring, std::string>>& chunks) {
        const auto path = folder.file(L"c.gsrc");
        auto storage = std::make_shared<RepackerStorage>(path, FileOpenMode::kWrite, S);
        for (const auto& [name, data] : chunks) {
            auto stream = storage->GetStreamForWriting(name);
            stream->Write(std::vector<char>(data.begin(), data.end()));
            stream->FinishChunk();
        }
        storage->Close();
        return path;
    }
    std::shared_ptr<RepackerStorage> open(const std::wstring& path, uint32_t sign = S) {
        return std::make_shared<RepackerStorage>(path, FileOpenMode::kRead, sign);
    }
    TempFolder folder;
};

TEST_F(RepackerStorageTest, WritesTheDocumentedLayout) {
    const auto bytes = readWholeFile(write({{L"a", "xyz"}, {L"b", ""}}));
    // 76 bytes: 3+1 and 0+1 bytes of data and names, 10 of marker, two 16-byte records, 8 of count
    // and zero word, then 20 tail bytes and '*'; the first 55 are fixed.
    ASSERT_EQ(bytes.size(), 76u);
    Layout expected;
    expected.chunk("a", "xyz");
    expected.chunk("b", "");
    const auto reference = expected.finish();
    // Everything but the 20 random tail bytes is fixed.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 55, reference.begin()));
    for (size_t i = 55; i < 75; ++i) {
        EXPECT_GE(bytes[i], 1);
        EXPECT_LE(bytes[i], 100);
    }
    EXPECT_EQ(bytes[75], '*');
}

TEST_F(RepackerStorageTest, ReadsBackNamesAndData) {
    auto storage = open(write({{L"a", "xyz"}, {L"b", ""}}));
    EXPECT_EQ(storage->GetChunkNames(), (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(readAll(*storage->GetStreamForReading(L"a")), "xyz");
    std::vector<char> buffer(16);
    // An empty chunk reads as 0 bytes at once.
    EXPECT_EQ(storage->GetStreamForReading(L"b")->Read(buffer, 16), 0u);
}

TEST_F(RepackerStorageTest, EmptyContainerIs39Bytes) {
    const auto path = write({});
    // 39 = 10 marker bytes + 4 count + 4 zero + 21 tail, with no records.
    EXPECT_EQ(readWholeFile(path).size(), 39u);
    EXPECT_TRUE(open(path)->GetChunkNames().empty());
}

TEST_F(RepackerStorageTest, ReadStopsAtTheEndOfTheChunk) {
    auto storage = open(write({{L"data", "0123456789"}, {L"next", "NEXT"}}));
    auto stream = storage->GetStreamForReading(L"data");
    std::vector<char> buffer(64);
    EXPECT_EQ(stream->Read(buffer, 64), 10u);
    EXPECT_EQ(std::string(buffer.data(), 10), "0123456789");
    EXPECT_EQ(stream->Read(buffer, 64), 0u);
}

TEST_F(RepackerStorageTest, ReadNeverOverrunsASmallerBuffer) {
    auto storage = open(write({{L"data", std::string(100, 'd')}}));
    auto stream = storage->GetStreamForReading(L"data");
    std::vector<char> buffer(8);
    // Read is capped by the buffer's size, not by the requested count.
    EXPECT_EQ(stream->Read(buffer, 1000), 8u);
}

TEST_F(RepackerStorageTest, FailedLookupKeepsTheSelectionReadable) {
    auto storage = open(write({{L"first", "abcdef"}, {L"second", "123"}}));
    auto stream = storage->GetStreamForReading(L"first");
    std::vector<char> buffer(3);
    ASSERT_EQ(stream->Read(buffer, 3), 3u);
    EXPECT_FALSE(storage->HasChunk(L"absent"));
    EXPECT_EQ(storage->GetChunkNames().size(), 2u);
    // HasChunk and GetChunkNames in between must not move the stream, which resumes after the
    // first three bytes.
    EXPECT_EQ(readAll(*stream), "def");
}

TEST_F(RepackerStorageTest, FirstOfTwoEqualNamesWins) {
    auto storage = open(write({{L"dup", "one"}, {L"dup", "two"}}));
    // Lookup takes the first record with a matching name, so the second "dup" cannot be reached by
    // name.
    EXPECT_EQ(readAll(*storage->GetStreamForReading(L"dup")), "one");
}

TEST_F(RepackerStorageTest, NameIsMatchedUpToItsFirstZeroByte) {
    Layout layout;
    // The stored name is eight bytes with a zero after "CFG"; lookup compares only up to the zero,
    // so the full eight-unit name does not match.
    layout.chunk(std::string("CFG\0junk", 8), "payload");
    const auto path = folder.file(L"zero.gsrc");
    writeWholeFile(path, layout.finish());
    auto storage = open(path);
    EXPECT_TRUE(storage->HasChunk(L"CFG"));
    EXPECT_FALSE(storage->HasChunk(std::wstring(L"CFG\0junk", 8)));
    EXPECT_EQ(readAll(*storage->GetStreamForReading(L"CFG")), "payload");
}

TEST_F(RepackerStorageTest, NamesAreCaseSensitiveUtf8) {
    auto storage = open(write({{L"\u0444\u0430\u0439\u043B.dff", "ru"}, {L"CFG", "c"}}));
    EXPECT_TRUE(storage->HasChunk(L"\u0444\u0430\u0439\u043B.dff"));
    EXPECT_FALSE(storage->HasChunk(L"cfg"));
    // Each of the four Cyrillic letters takes two bytes in UTF-8, so with ".dff" the stored name
    // is 12 bytes.
    EXPECT_EQ(storage->Records()[0].nameLength, 12u);
}

TEST_F(RepackerStorageTest, ReportsMisuseWithItsCodes) {
    auto reader = open(write({{L"a", "1"}}));
    // A stream built without selecting a chunk refuses to read.
    EXPECT_EQ(codeOf([&] { std::vector<char> b(1); RepackerStorageStream(reader).Read(b, 1); }),
              L"REPACKER_STORAGE_READ_NON_EXISTENT_CHUNK");
    EXPECT_EQ(codeOf([&] { reader->GetStreamForReading(L"b"); }), L"REPACKER_STORAGE_GET_STREAM_FOR_READING");
    EXPECT_EQ(codeOf([&] { reader->GetStreamForWriting(L"b"); }), L"REPACKER_STORAGE_NOT_WRITING_STATE");

    auto writer = std::make_shared<RepackerStorage>(folder.file(L"w.gsrc"), FileOpenMode::kWrite, S);
    EXPECT_EQ(codeOf([&] { writer->HasChunk(L"a"); }), L"REPACKER_STORAGE_NOT_READING_STATE");
    // A writer refuses the read-only calls, each with its own code.
    EXPECT_EQ(codeOf([&] { writer->GetChunkNames(); }), L"REPACKER_STORAGE_GET_CHUNK_NAMES");
}

TEST_F(RepackerStorageTest, StreamsKeepTheContainerAlive) {
    const auto path = write({{L"a", "kept"}});
    // The storage returned by open is a temporary gone at the end of this statement, so the later
    // read works only if the stream keeps the container alive.
    std::unique_ptr<IStorageStream> stream = open(path)->GetStreamForReading(L"a");
    EXPECT_EQ(readAll(*stream), "kept");
}

TEST_F(RepackerStorageTest, UnfinishedChunkLeavesBytesButNoRecord) {
    const auto path = folder.file(L"u.gsrc");
    {
        auto storage = std::make_shared<RepackerStorage>(path, FileOpenMode::kWrite, S);
        storage->GetStreamForWriting(L"lost")->Write({'x', 'y'});
    }  // the destructor closes
    auto storage = open(path);
    EXPECT_TRUE(storage->GetChunkNames().empty());
    // 41 = the 39-byte empty container plus the two bytes written for the unfinished chunk.
    EXPECT_EQ(readWholeFile(path).size(), 41u);
}

TEST_F(RepackerStorageTest, FindsTheTableBehindASignature) {
    Layout layout;
    layout.bytes.assign(1000, 'P');  // the executable image before the container
    layout.chunk("INS_BASE", "");
    // Replaces the empty INS_BASE record so that its data is the 1000 bytes before the chunks,
    // from offset 0; its name stays at offset 1000, 8 bytes long.
    layout.records.back() = {0, 1000, 1000, 8};
    layout.chunk("CFG", "config");
    auto bytes = layout.finish();
    bytes.insert(bytes.end(), 7, '\0');        // alignment padding
    bytes.insert(bytes.end(), 2000, '\x5A');   // certificate table
    const auto path = folder.file(L"signed.exe");
    writeWholeFile(path, bytes);

    // The eight bytes before the certificate: the tail's '*' and the seven padding zeros.
    std::vector<char> before(bytes.end() - 2008, bytes.end() - 2000);
    const uint32_t sign = SignSizeFor(2000, before);
    // 2028 = 2000 certificate bytes + 7 padding + 21 tail.
    ASSERT_EQ(sign, 2028u);
    auto storage = open(path, sign);
    EXPECT_EQ(storage->GetChunkNames(), (std::vector<std::wstring>{L"INS_BASE", L"CFG"}));
    EXPECT_EQ(readAll(*storage->GetStreamForReading(L"CFG")), "config");
    EXPECT_EQ(readAll(*storage->GetStreamForReading(L"INS_BASE"), 4096), std::string(1000, 'P'));

    // Without skipping the certificate the table is not found and opening fails.
    EXPECT_EQ(codeOf([&] { open(path, S); }), L"REPACKER_STORAGE_OPEN_CREATE");
}

TEST(SignSize, CountsPaddingBeforeTheCertificate) {
    struct Case {
        uint32_t certificate;
        std::string before;
        uint32_t sign;
    };
    // Each expected size is certificate + padding + 21. No certificate gives 21 whatever precedes.
    // A '*' as the last byte means no padding, giving 2021. A '*' followed by six zeros gives
    // 2027. Eight zeros give 512 + 8 + 21.
    const Case cases[] = {
        {0, "whatever", 21},
        {2000, std::string("\x01\x02\x03\x04\x05\x06\x07*", 8), 2021},
        {2000, std::string("\x01*\0\0\0\0\0\0", 8), 2027},
        {2000, std::string("\x2A\x05\0\0\0\0\0\0", 8), 2028},
        {512, std::string(8, '\0'), 512 + 8 + 21},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SignSizeFor(c.certificate, std::vector<char>(c.before.begin(), c.before.end())), c.sign);
}

class DamagedContainer : public RepackerStorageTest {
protected:
    std::wstring save(const std::vector<char>& bytes) {
        const auto path = folder.file(L"damaged.gsrc");
        writeWholeFile(path, bytes);
        return path;
    }
    std::vector<char> valid() {
        Layout layout;
        layout.chunk("a", "xyz");
        layout.chunk("bb", "12345");
        return layout.finish();
    }
    static void set32(std::vector<char>& b, size_t at, uint32_t v) { platform::writeLe32(b.data() + at, v); }
};

TEST_F(DamagedContainer, AnyMarkerByteChangedIsRefused) {
    for (size_t i = 0; i < 10; ++i) {
        auto bytes = valid();
        bytes[11 + i] ^= 0x01;  // marker follows 3 + 1 + 5 + 2 bytes of chunks
        const auto path = save(bytes);
        try {
            open(path);
            ADD_FAILURE() << "marker byte " << i;
        } catch (const ApplicationException& e) {
            EXPECT_EQ(e.name, L"REPACKER_STORAGE_OPEN_CREATE");
            EXPECT_EQ(e.info, path);
        }
    }
}

TEST_F(DamagedContainer, MalformedTablesAreRefused) {
    // valid() is 82 bytes: 11 of chunks, a 10-byte marker, two 16-byte records, count and zero
    // word, and the 21-byte tail; the count sits 29 bytes before the end (53), and the first
    // record directly after the marker (21).
    const size_t countAt = valid().size() - 29;
    const size_t firstRecord = countAt - 32;
    struct Case {
        const char* what;
        std::function<void(std::vector<char>&)> damage;
        const wchar_t* code;
    };
    const Case cases[] = {
        {"count larger than the file", [&](auto& b) { set32(b, countAt, 0xFFFFFFFF); }, L"REPACKER_STORAGE_OPEN_CREATE"},
        {"count one too many", [&](auto& b) { set32(b, countAt, 3); }, L"REPACKER_STORAGE_OPEN_CREATE"},
        {"data past the table", [&](auto& b) { set32(b, firstRecord + 4, 1000); }, L"REPACKER_STORAGE_OPEN_CREATE"},
        {"data offset wraps", [&](auto& b) {
             // 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32-bit arithmetic; the container must still be
             // refused.
             set32(b, firstRecord, 0xFFFFFFF0);
             set32(b, firstRecord + 4, 0x20);
         }, L"REPACKER_STORAGE_OPEN_CREATE"},
        {"name outside the file", [&](auto& b) { set32(b, firstRecord + 8, 0x7FFFFFFF); }, L"REPACKER_STORAGE_OPEN_CREATE"},
        {"name over the limit", [&](auto& b) { set32(b, firstRecord + 12, 0x100000); }, L"REPACKER_STORAGE_OPEN_CREATE"},
        {"truncated to the counts", [&](auto& b) { b.resize(20); }, L"REPACKER_STORAGE_READ_CHUNK_COUNT"},
        {"empty file", [&](auto& b) { b.clear(); }, L"REPACKER_STORAGE_READ_CHUNK_COUNT"},
        {"tail cut off", [&](auto& b) { b.resize(b.size() - 10); }, L"REPACKER_STORAGE_OPEN_CREATE"},
    };
    for (const auto& c : cases) {
        auto bytes = valid();
        c.damage(bytes);
        const auto path = save(bytes);
        // Files cut so short that the count cannot be read report READ_CHUNK_COUNT; every other
        // damage here reports OPEN_CREATE.
        EXPECT_EQ(codeOf([&] { open(path); }), c.code) << c.what;
    }
}

TEST_F(DamagedContainer, MissingFileIsRefusedWithItsPath) {
    const auto path = folder.file(L"missing.gsrc");
    try {
        open(path);
        FAIL();
    } catch (const ApplicationException& e) {
        EXPECT_EQ(e.name, L"REPACKER_STORAGE_OPEN_CREATE");
        EXPECT_EQ(e.info, path);
    }
}

TEST_F(DamagedContainer, InvalidUtf8NameFailsTheListing) {
    Layout layout;
    // The name is not valid UTF-8: opening succeeds, and only converting the names for the listing
    // fails.
    layout.chunk("\xFF\xFE", "x");
    auto storage = open(save(layout.finish()));
    EXPECT_EQ(codeOf([&] { storage->GetChunkNames(); }), L"REPACKER_STORAGE_GET_CHUNK_NAMES");
}

}  // namespace
