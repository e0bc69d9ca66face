/*
 * Tests package validation against a check tail: the last 21 bytes of a package are the SHA-1 of
 * everything before them, XORed with CheckTail's mask, then '*'. Real containers are built with
 * RepackerStorage and sealed with CheckTail. The tests check that RCValidator accepts only sealed
 * files, that FileHashCalculator hashes all but the excluded tail across its read steps, and how
 * short and missing files are reported. The portable Sha1 engine, and OpenSSL where built in,
 * serve as references.
 */
#include "storage/rc_validator.h"

#include <gtest/gtest.h>

#include <random>

#include "errors/application_exception.h"
#include "storage/check_tail.h"
#include "storage/file_hash_calculator.h"
#include "storage/repacker_storage.h"
#include "storage/sequence_xorer.h"
#include "storage/sha1.h"
#include "support/temp_folder.h"

#ifdef GS_HAVE_OPENSSL
#include <openssl/sha.h>
#endif

namespace {

std::vector<char> sha1Of(const std::vector<char>& bytes) {
    // The portable engine is the reference, so the expected digest does not depend on which engine
    // the processor supports.
    Sha1 sha(Sha1::Engine::Portable);
    sha.Update(bytes.data(), bytes.size());
    const auto d = sha.Finish();
    return std::vector<char>(d.begin(), d.end());
}

class PackageFile : public testing::Test {
protected:
    // A small container as the package writer leaves it: random closing tail.
    std::wstring writeContainer() {
        const std::wstring path = folder.file(L"mod.gsrc");
        auto storage = std::make_shared<RepackerStorage>(path, FileOpenMode::kWrite,
                RepackerStorage::kUnsignedSignSize);
        for (const auto& [name, data] : {std::pair<std::wstring, std::string>{L"CFG", "0123456789abcdef"},
                                         {L"models\\car.dff", "wheels"}}) {
            auto stream = storage->GetStreamForWriting(name);
            stream->Write(std::vector<char>(data.begin(), data.end()));
            stream->FinishChunk();
        }
        storage->Close();
        return path;
    }

    TempFolder folder;
    RCValidator validator;
};

TEST_F(PackageFile, OnlyTheCheckTailValidatesAndEveryChangedByteIsNoticed) {
    const std::wstring path = writeContainer();
    EXPECT_FALSE(validator.Validate(path));  // random tail
    CheckTail::Seal(path);
    ASSERT_TRUE(validator.Validate(path));

    // The sealed file still opens as a container.
    EXPECT_EQ(std::make_shared<RepackerStorage>(path, FileOpenMode::kRead, 21)->GetChunkNames().size(), 2u);

    const std::vector<char> sealed = readWholeFile(path);
    // Flips the lowest bit of each byte in turn, tail included, and each single change must make
    // validation fail; the sealed bytes are written back afterwards.
    for (size_t i = 0; i < sealed.size(); ++i) {
        std::vector<char> changed = sealed;
        changed[i] ^= 0x01;
        writeWholeFile(path, changed);
        ASSERT_FALSE(validator.Validate(path)) << "byte " << i << " of " << sealed.size();
    }
    writeWholeFile(path, sealed);
    EXPECT_TRUE(validator.Validate(path));

    // The tail is the digest of the rest, masked, then '*'.
    const std::vector<char> body(sealed.begin(), sealed.end() - 21);
    std::vector<char> expected = SequenceXORer<char>(sha1Of(body), CheckTail::Mask()).Apply();
    expected.push_back('*');
    EXPECT_EQ(std::vector<char>(sealed.end() - 21, sealed.end()), expected);
}

TEST_F(PackageFile, FilesShorterThanTheTailAreInvalidAndATailAloneIsValid) {
    const std::wstring path = folder.file(L"short.gsrc");
    // Sizes 0, 1 and 20 are all shorter than the 21-byte tail, so there is no body to hash and the
    // calculator refuses them.
    for (size_t size : {0, 1, 20}) {
        writeWholeFile(path, std::vector<char>(size, '*'));
        EXPECT_FALSE(validator.Validate(path)) << size;
        try {
            FileHashCalculator(path, 21).Calculate();
            ADD_FAILURE() << "a short file was hashed";
        } catch (const ApplicationException& e) {
            EXPECT_EQ(e.name, L"FILE_HASH_CALCULATOR_SHORT_FILE");
        }
    }
    // A 21-byte file holding only the tail for the digest of no bytes is the smallest valid file.
    writeWholeFile(path, CheckTail::ForDigest(sha1Of({})));
    EXPECT_TRUE(validator.Validate(path));
}

TEST_F(PackageFile, AMissingFileIsReportedWithItsPath) {
    const std::wstring path = folder.file(L"absent.gsrc");
    try {
        validator.Validate(path);
        ADD_FAILURE() << "no exception";
    } catch (const ApplicationException& e) {
        EXPECT_EQ(e.type, L"FileHashCalculatorException");
        EXPECT_EQ(e.name, L"FILE_HASH_CALCULATOR_OPEN");
        EXPECT_EQ(e.text, L"Cannot open the installer resource file");
        EXPECT_EQ(e.info, path);
    }
}

// Files of several read steps, with lengths that end mid-block, hash like the
// same bytes in memory; the excluded tail is left out.
TEST_F(PackageFile, HashesAcrossReadSteps) {
    std::mt19937 random(99);
    // 21 leaves an empty body; kReadStep + 21 gives a body of exactly one read step; twice the
    // step plus 1234 ends part way through a step. Each size is hashed both with and without the
    // 21-byte exclusion.
    for (size_t size : {size_t(21), size_t(FileHashCalculator::kReadStep) + 21, size_t(2 * FileHashCalculator::kReadStep) + 1234}) {
        std::vector<char> bytes(size);
        for (auto& b : bytes) b = static_cast<char>(random());
        const std::wstring path = folder.file(L"big.bin");
        writeWholeFile(path, bytes);
        const std::vector<char> body(bytes.begin(), bytes.end() - 21);
        EXPECT_EQ(FileHashCalculator(path, 21).Calculate(), sha1Of(body)) << size;
        EXPECT_EQ(FileHashCalculator(path, 0).Calculate(), sha1Of(bytes)) << size;
#ifdef GS_HAVE_OPENSSL
        unsigned char oracle[20];
        SHA1(reinterpret_cast<const unsigned char*>(body.data()), body.size(), oracle);
        EXPECT_EQ(FileHashCalculator(path, 21).Calculate(), std::vector<char>(oracle, oracle + 20));
#endif
    }
}

TEST(SequenceXORer, CombinesEqualLengthsAndRefusesOthers) {
    // Element by element: 0x0F ^ 0xFF = 0xF0, 0xF0 ^ 0xFF = 0x0F and 'a' ^ 'a' = 0.
    EXPECT_EQ(SequenceXORer<char>({'\x0F', '\xF0', 'a'}, {'\xFF', '\xFF', 'a'}).Apply(),
              (std::vector<char>{'\xF0', '\x0F', '\0'}));
    // Unequal lengths throw already in the constructor, before Apply.
    EXPECT_THROW(SequenceXORer<char>({'a', 'b'}, {'a'}), std::invalid_argument);
}

}  // namespace
