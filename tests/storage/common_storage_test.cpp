/*
 * Tests CommonStorage, a reader over a container written with RepackerStorage, and what is built
 * on it. That covers whole-chunk reads, deciphering of the description chunk, error codes passed
 * up from the storage, and images that fetch their bytes through a shared storage. The Facade
 * fixture writes a fresh container in a temporary folder before each test, using the same value 21
 * for writing and reading. A fake storage records each read size, so the test can check that
 * ReadWholeChunk reads in one-mebibyte steps until a read returns zero.
 */
#include "storage/common_storage.h"

#include <gtest/gtest.h>

#include "errors/application_exception.h"
#include "errors/error.h"
#include "storage/package_cipher.h"
#include "storage/repacker_image.h"
#include "storage/whole_chunk_reader.h"
#include "storage/win_res_image.h"
#include "support/temp_folder.h"
#include "support/exceptions.h"

namespace {

constexpr size_t MiB = 1048576;

// Runs f and joins the name and info of the application error it raises with a space, so one
// string checks both.
std::wstring codeOf(const std::function<void()>& f) {
    const auto e = applicationErrorOf(f);
    return e.name + L" " + e.info;
}

std::vector<char> pattern(size_t size) {
    std::vector<char> bytes(size);
    // Adding i / 256 shifts each 256-byte run, so a misplaced run would not compare equal to the
    // expected bytes.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31 + i / 256);
    return bytes;
}

class Facade : public testing::Test {
protected:
    void SetUp() override {
        description = "<data><mod id=\"7\"/></data>";
        std::vector<char> cfg(description.begin(), description.end());
        // The description is padded with zero bytes to whole blocks and then enciphered: its 26
        // characters become 32 bytes.
        PackageCipher::PadToBlocks(cfg);
        PackageCipher::Encipher(cfg);
        // The chunk sizes cover empty, exactly one mebibyte, one byte more, and 17, which is not a
        // whole number of cipher blocks.
        chunks = {{L"CFG", cfg},
                  {L"empty", {}},
                  {L"exact", pattern(MiB)},
                  {L"over", pattern(MiB + 1)},
                  {L"odd", pattern(17)}};
        auto storage = std::make_shared<RepackerStorage>(path(), FileOpenMode::kWrite, 21);
        for (const auto& [name, data] : chunks) {
            auto stream = storage->GetStreamForWriting(name);
            stream->Write(data);
            // Each chunk is finished before the next stream opens, and Close completes the
            // container before any test reads it.
            stream->FinishChunk();
        }
        storage->Close();
    }
    std::wstring path() const { return folder.file(L"package.gsrc"); }

    TempFolder folder;
    std::string description;
    std::vector<std::pair<std::wstring, std::vector<char>>> chunks;
};

TEST_F(Facade, ReadsChunksWholeWhateverTheirSize) {
    CommonStorage storage(path(), 21);
    // Every chunk must come back byte for byte, including the empty one and the one a byte over a
    // mebibyte. A missing name raises the storage's read error with that name as info.
    for (const auto& [name, data] : chunks) EXPECT_EQ(storage.ReadChunk(name), data) << std::string(name.begin(), name.end());
    EXPECT_EQ(codeOf([&] { storage.ReadChunk(L"missing"); }), L"REPACKER_STORAGE_GET_STREAM_FOR_READING missing");
}

TEST_F(Facade, DeciphersTheDescriptionAtItsPaddedLength) {
    CommonStorage storage(path(), 21);
    const std::vector<char> text = storage.ReadDecryptedChunk(L"CFG");
    // The deciphered chunk keeps its padded length of 32, not the 26 characters written.
    ASSERT_EQ(text.size(), 32u);
    EXPECT_EQ(std::string(text.data()), description);  // ends at the first zero byte
    // Seventeen bytes is not a whole number of blocks, so deciphering that chunk throws.
    EXPECT_THROW(storage.ReadDecryptedChunk(L"odd"), CryptographyException);
}

TEST_F(Facade, OpeningFailuresPassThrough) {
    // Opening a missing file fails in the constructor, with the storage's open error and the path
    // as info.
    EXPECT_EQ(codeOf([&] { CommonStorage(folder.file(L"none.gsrc"), 21); }),
              L"REPACKER_STORAGE_OPEN_CREATE " + folder.file(L"none.gsrc"));
}

// Images fetch their bytes on every request and keep the facade alive.
TEST_F(Facade, ImagesReadTheirSourceOnEachRequest) {
    std::unique_ptr<IImage> chunkImage, resourceImage;
    {
        auto storage = std::make_shared<CommonStorage>(path(), 21);
        chunkImage = std::make_unique<RepackerImage>(storage, L"over");
        // This image's bytes come from a resource built into the test program, not from a chunk of
        // the package.
        resourceImage = std::make_unique<WinResImage>(storage, L"gs_test_greeting.txt");
    }
    EXPECT_FALSE(chunkImage->IsAnimated());
    EXPECT_EQ(chunkImage->GetData(), pattern(MiB + 1));
    // A second read returns the same bytes, so reading does not consume the chunk.
    EXPECT_EQ(chunkImage->GetData(), pattern(MiB + 1));
    const std::vector<char> greeting = resourceImage->GetData();
    EXPECT_EQ(std::string(greeting.begin(), greeting.end()), "Data carried inside the test program.\n");
    // An image over a missing chunk raises the storage's read error, with the chunk name as info.
    EXPECT_EQ(codeOf([&] { RepackerImage(std::make_shared<CommonStorage>(path(), 21), L"nope").GetData(); }),
              L"REPACKER_STORAGE_GET_STREAM_FOR_READING nope");
}

// A stream that records the sizes it returned.
class CountingStorage : public IBaseStorage {
public:
    explicit CountingStorage(size_t size) : size_(size) {}
    std::unique_ptr<IStorageStream> GetStreamForReading(const std::wstring&) override {
        struct Stream : IStorageStream {
            CountingStorage* owner;
            size_t left;
            size_t Read(std::vector<char>& buffer, size_t count) override {
                // Returns the smallest of the request, what is left and the buffer's size, and
                // records it. A reader that stops on zero therefore leaves a final 0 in reads.
                const size_t n = std::min({count, left, buffer.size()});
                left -= n;
                owner->reads.push_back(n);
                return n;
            }
            size_t Write(const std::vector<char>&) override { return 0; }
            void FinishChunk() override {}
        };
        auto stream = std::make_unique<Stream>();
        stream->owner = this;
        stream->left = size_;
        return stream;
    }
    std::unique_ptr<IStorageStream> GetStreamForWriting(const std::wstring&) override { return nullptr; }
    bool HasChunk(const std::wstring&) override { return true; }
    std::vector<std::wstring> GetChunkNames() override { return {}; }

    std::vector<size_t> reads;

private:
    size_t size_;
};

TEST(WholeChunkReader, ReadsInStepsOfOneMebibyte) {
    // Each case lists the expected read sizes: full mebibytes, then the remainder, then one read
    // returning 0. For 3 MiB - 5 that is MiB, MiB, MiB - 5, 0, and an empty chunk takes a single
    // zero read.
    const std::pair<size_t, std::vector<size_t>> cases[] = {
        {0, {0}}, {MiB, {MiB, 0}}, {MiB + 1, {MiB, 1, 0}}, {3 * MiB - 5, {MiB, MiB, MiB - 5, 0}}};
    for (const auto& [size, reads] : cases) {
        CountingStorage storage(size);
        EXPECT_EQ(ReadWholeChunk(storage, L"x").size(), size);
        EXPECT_EQ(storage.reads, reads) << size;
    }
}

}  // namespace
