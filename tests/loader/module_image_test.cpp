// The mapping core with synthetic images and a made-up system.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "loader/fake_system.h"
#include "loader/module_image.h"
#include "loader/pe_builder.h"
#include "platform/module_memory.h"

using loader::LoadError;

namespace {

// Reads a little-endian 32-bit word; the top byte is widened first so that the shift by 24 stays
// unsigned.
uint32_t read32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
void write32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Packs each value as four little-endian bytes: words({0x12345678}) gives 78 56 34 12.
std::vector<uint8_t> words(std::initializer_list<uint32_t> values) {
    std::vector<uint8_t> out;
    for (uint32_t v : values)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return out;
}

// A DLL with code, data holding two absolute addresses, an entry point.
PeBuilder basicDll(uint32_t imageBase) {
    PeBuilder pe;
    pe.imageBase = imageBase;
    pe.sections.push_back({".text", PeBuilder::kCode, std::vector<uint8_t>(0x200, 0xC3)});
    // .data, at RVA 0x2000, holds a code address, the address of its own second word, and a plain
    // number. Only the first two are listed in absoluteWords, so only they move with the base.
    pe.sections.push_back({".data", PeBuilder::kData, words({imageBase + 0x1010, imageBase + 0x2004, 0x12345678})});
    pe.absoluteWords = {0x2000, 0x2004};
    // The entry is the start of .text, and both exports lie inside .text.
    pe.entryPoint = 0x1000;
    pe.exports = {{"SciterAPI", 0x1020}, {"Other", 0x1040}};
    return pe;
}

class Loader : public testing::Test {
protected:
    // Copies the fixture's entry RVA into the fake, so that calls there are answered with
    // entryResult.
    loader::ModuleImage* map(const std::vector<uint8_t>& image, LoadError& error) {
        system.entryRva = entry;
        return loader::mapModuleImage(image.data(), image.size(), system.hooks, error);
    }
    void TearDown() override {
        // Frees the address ranges occupy() took, so that they do not block images in later tests.
        for (void* held : held_) platform::releasePages(held, 0, loader::kMemRelease);
    }
    // Takes the address range so that the image cannot go there.
    void occupy(uintptr_t address) {
        // Reserves and commits 0x10000 bytes at the image's preferred base, which forces the
        // loader to map the image elsewhere.
        void* held = platform::allocatePages(address, 0x10000, loader::kMemReserve | loader::kMemCommit,
                                             loader::kPageReadWrite);
        ASSERT_NE(held, nullptr);
        held_.push_back(held);
    }

    FakeSystem system;
    uint32_t entry = 0x1000;

private:
    std::vector<void*> held_;
};

TEST_F(Loader, BadImagesFailWithTheirCodesAndLeaveNothingBehind) {
    // Every case damages a fresh copy of one well-formed image. The counters in `system` are not
    // reset between cases, so a leak or stray call in one case also fails every later one.
    const auto good = basicDll(0x21000000).build();
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        LoadError expected;
    };
    // The offsets follow this image's layout as the labels show: the PE signature at 0x80, the
    // optional header at 0x98, and the first section header at 0x178.
    const Case cases[] = {
        {"63 bytes", [](auto& b) { b.resize(63); }, LoadError::InvalidData},
        {"not MZ", [](auto& b) { b[0] = 'Z'; }, LoadError::BadFormat},
        {"NT headers past the end", [](auto& b) { write32(b, 0x3C, static_cast<uint32_t>(b.size()) - 100); },
         LoadError::InvalidData},
        {"NT offset near 4 GiB", [](auto& b) { write32(b, 0x3C, 0xFFFFFFF0u); }, LoadError::InvalidData},
        {"headers cut short", [](auto& b) { b.resize(0x80 + 247); }, LoadError::InvalidData},
        {"no PE signature", [](auto& b) { b[0x80] = 'X'; }, LoadError::BadFormat},
        {"64-bit machine", [](auto& b) { b[0x84] = 0x64; b[0x85] = 0x86; }, LoadError::BadFormat},
        {"PE32+ optional header", [](auto& b) { b[0x98] = 0x0B; b[0x99] = 0x02; }, LoadError::BadFormat},
        {"odd section alignment", [](auto& b) { write32(b, 0x98 + 32, 0x1001); }, LoadError::BadFormat},
        {"zero section alignment", [](auto& b) { write32(b, 0x98 + 32, 0); }, LoadError::BadFormat},
        {"image size too large", [](auto& b) { write32(b, 0x98 + 56, 0x100000); }, LoadError::BadFormat},
        {"image size too small", [](auto& b) { write32(b, 0x98 + 56, 0x2000); }, LoadError::BadFormat},
        {"section count past the headers", [](auto& b) { b[0x86] = 0xFF; b[0x87] = 0xFF; }, LoadError::InvalidData},
        {"raw data past the end", [](auto& b) { write32(b, 0x178 + 20, static_cast<uint32_t>(b.size())); },
         LoadError::InvalidData},
        {"raw size near 4 GiB", [](auto& b) { write32(b, 0x178 + 16, 0xFFFFFF00u); }, LoadError::InvalidData},
        {"section in the headers", [](auto& b) { write32(b, 0x178 + 12, 0x200); }, LoadError::BadFormat},
        {"section past the image", [](auto& b) { write32(b, 0x178 + 12, 0x7FFFF000); }, LoadError::BadFormat},
        {"file shorter than its headers", [](auto& b) { b.resize(0x300); }, LoadError::InvalidData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = good;
        c.damage(image);
        LoadError error = LoadError::None;
        // Each image must fail with its own code, with no reservation left open and no entry or
        // callback called.
        EXPECT_EQ(map(image, error), nullptr);
        EXPECT_EQ(error, c.expected);
        EXPECT_EQ(system.openReservations, 0);
        EXPECT_TRUE(system.calls.empty()) << "no code runs";
    }
}

TEST_F(Loader, AtItsPreferredBaseNothingMoves) {
    const auto image = basicDll(0x22000000).build();
    LoadError error;
    auto* module = map(image, error);
    ASSERT_NE(module, nullptr) << static_cast<int>(error);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(module->codeBase), 0x22000000u);
    EXPECT_EQ(module->isRelocated, 1);
    EXPECT_EQ(module->isDLL, 1);
    EXPECT_EQ(module->initialized, 1);
    // At its preferred base the word is already right: 0x22000000 + 0x1010 = 0x22001010.
    EXPECT_EQ(read32(module->codeBase + 0x2000), 0x22001010u);
    loader::freeModule(module);
    EXPECT_EQ(system.openReservations, 0);
}

TEST_F(Loader, AwayFromItsPreferredBaseEveryAbsoluteAddressMoves) {
    // Taking the preferred base makes the loader relocate.
    occupy(0x23000000);
    const auto image = basicDll(0x23000000).build();
    LoadError error;
    auto* module = map(image, error);
    ASSERT_NE(module, nullptr) << static_cast<int>(error);
    const uint32_t base = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(module->codeBase));
    EXPECT_NE(base, 0x23000000u);
    EXPECT_EQ(module->isRelocated, 1);
    // If the image lands at base B, the word at 0x2000 becomes B + 0x1010 and the one at 0x2004
    // becomes B + 0x2004. The third word is not listed and keeps 0x12345678.
    EXPECT_EQ(read32(module->codeBase + 0x2000), base + 0x1010);
    EXPECT_EQ(read32(module->codeBase + 0x2004), base + 0x2004);
    EXPECT_EQ(read32(module->codeBase + 0x2008), 0x12345678u) << "not an address";
    // The mapped headers name the base the image got.
    EXPECT_EQ(read32(module->headers + 24 + 28), base);
    loader::freeModule(module);
}

TEST_F(Loader, AnImageThatCannotMoveFailsBeforeAnyOfItsCodeRuns) {
    // The image must move but cannot. The load must fail before its TLS callback or entry is ever
    // called.
    occupy(0x24000000);
    for (const bool stripped : {false, true}) {
        SCOPED_TRACE(stripped ? "relocations stripped" : "no relocation directory");
        auto pe = basicDll(0x24000000);
        pe.hasTls = true;
        pe.tls.callbacks = {0x1030};
        if (stripped) {
            // One run sets the relocations-stripped characteristic and the other leaves out the
            // relocation directory. Both must give BadFormat.
            pe.characteristics |= 0x0001;
        } else {
            pe.relocations = false;
        }
        LoadError error;
        EXPECT_EQ(map(pe.build(), error), nullptr);
        EXPECT_EQ(error, LoadError::BadFormat);
        EXPECT_TRUE(system.calls.empty());
        EXPECT_EQ(system.openReservations, 0);
    }
}

TEST_F(Loader, DamagedRelocationBlocksAreRefused) {
    occupy(0x25000000);
    const auto good = basicDll(0x25000000).build();
    // The relocation section is the last; its block starts its raw data.
    const size_t relocRaw = good.size() - 0x200;
    const struct {
        const char* what;
        uint32_t page;
        uint32_t size;
        LoadError expected;
    } cases[] = {
        {"block size 0", 0x2000, 0, LoadError::BadFormat},
        {"block size 4", 0x2000, 4, LoadError::BadFormat},
        {"block past the directory", 0x2000, 0x1000, LoadError::BadFormat},
        {"entry past the image", 0x7FFFF000, 12, LoadError::BadFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = good;
        write32(image, relocRaw, c.page);
        write32(image, relocRaw + 4, c.size);
        LoadError error;
        EXPECT_EQ(map(image, error), nullptr);
        EXPECT_EQ(error, c.expected);
        EXPECT_EQ(system.openReservations, 0);
    }
}

TEST_F(Loader, ImportsResolveByNameAndByOrdinal) {
    auto pe = basicDll(0x26000000);
    // Kernel32 is imported by name twice, and ws2_32 once by ordinal 9 and once by name. The
    // expected slot values come from the same static functions the fake uses.
    pe.imports = {{"kernel32.dll", {std::string("GetLastError"), std::string("Sleep")}},
                  {"ws2_32.dll", {uint16_t{9}, std::string("send")}}};
    const auto image = pe.build();
    LoadError error;
    auto* module = map(image, error);
    ASSERT_NE(module, nullptr) << static_cast<int>(error);
    const uint8_t* kernel = module->codeBase + pe.importAddressTable(0);
    const uint8_t* sockets = module->codeBase + pe.importAddressTable(1);
    EXPECT_EQ(read32(kernel), FakeSystem::functionAddress("kernel32.dll", "GetLastError"));
    EXPECT_EQ(read32(kernel + 4), FakeSystem::functionAddress("kernel32.dll", "Sleep"));
    EXPECT_EQ(read32(sockets), FakeSystem::ordinalAddress("ws2_32.dll", 9));
    EXPECT_EQ(read32(sockets + 4), FakeSystem::functionAddress("ws2_32.dll", "send"));
    // One load per library while mapped, and freeModule frees both.
    EXPECT_EQ(system.openLibraries, 2);
    loader::freeModule(module);
    EXPECT_EQ(system.openLibraries, 0);
}

TEST_F(Loader, AMissingImportFailsAndReleasesTheLibrariesLoadedSoFar) {
    const struct {
        const char* what;
        std::vector<PeImport> imports;
        LoadError expected;
    } cases[] = {
        {"library", {{"kernel32.dll", {std::string("Sleep")}}, {"planted.dll", {std::string("Run")}}},
         LoadError::ModuleNotFound},
        {"function", {{"kernel32.dll", {std::string("Sleep")}}, {"ws2_32.dll", {std::string("MissingOne")}}},
         LoadError::ProcedureNotFound},
        {"ordinal", {{"ws2_32.dll", {uint16_t{900}}}}, LoadError::ProcedureNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pe = basicDll(0x27000000);
        pe.imports = c.imports;
        LoadError error;
        EXPECT_EQ(map(pe.build(), error), nullptr);
        EXPECT_EQ(error, c.expected);
        EXPECT_EQ(system.openLibraries, 0);
        EXPECT_EQ(system.openReservations, 0);
        EXPECT_TRUE(system.calls.empty());
    }
}

TEST_F(Loader, TlsCallbacksAndTheEntryRunOnAttachDetachAndThreads) {
    auto pe = basicDll(0x28000000);
    pe.hasTls = true;
    pe.tls.callbacks = {0x1030, 0x1050};
    // Eight zero bytes of template are accepted, while a nonzero template or any zero fill is
    // refused below.
    pe.tls.templateData = std::vector<uint8_t>(8, 0);  // the runtime's own zero markers
    LoadError error;
    auto* module = map(pe.build(), error);
    ASSERT_NE(module, nullptr) << static_cast<int>(error);
    loader::notifyThread(module, true);
    loader::notifyThread(module, false);
    loader::freeModule(module);
    // Attach and thread start call the callbacks in order and then the entry. Thread end and
    // detach call the entry first and then the callbacks in reverse.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {0x1030, 1}, {0x1050, 1}, {0x1000, 1},  // attach: callbacks in order, then the entry
        {0x1030, 2}, {0x1050, 2}, {0x1000, 2},  // a thread starts
        {0x1000, 3}, {0x1050, 3}, {0x1030, 3},  // it ends: the entry, then callbacks backwards
        {0x1000, 0}, {0x1050, 0}, {0x1030, 0},  // detach likewise
    };
    ASSERT_EQ(system.calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(system.calls[i].function, expected[i].first) << i;
        EXPECT_EQ(system.calls[i].reason, expected[i].second) << i;
    }
}

TEST_F(Loader, StaticThreadLocalStorageIsRefused) {
    // A template with a nonzero byte, or a nonzero zero fill, means real per-thread data. The
    // loader refuses it with NotSupported before any code runs.
    const struct {
        const char* what;
        std::vector<uint8_t> templateData;
        uint32_t zeroFill;
    } cases[] = {
        {"initialized template", {0, 0, 0, 7}, 0},
        {"zero fill", {}, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pe = basicDll(0x29000000);
        pe.hasTls = true;
        pe.tls.callbacks = {0x1030};
        pe.tls.templateData = c.templateData;
        pe.tls.zeroFill = c.zeroFill;
        LoadError error;
        EXPECT_EQ(map(pe.build(), error), nullptr);
        EXPECT_EQ(error, LoadError::NotSupported);
        EXPECT_TRUE(system.calls.empty());
        EXPECT_EQ(system.openReservations, 0);
    }
}

TEST_F(Loader, ARefusingEntryPointFailsWith1114AndLeavesNothingMapped) {
    auto pe = basicDll(0x2A000000);
    pe.imports = {{"kernel32.dll", {std::string("Sleep")}}};
    // Makes the entry refuse the attach. The kernel32 load and the mapping must both be undone.
    system.entryResult = 0;
    LoadError error;
    EXPECT_EQ(map(pe.build(), error), nullptr);
    EXPECT_EQ(error, LoadError::InitializationFailed);
    EXPECT_EQ(system.openReservations, 0);
    EXPECT_EQ(system.openLibraries, 0);
    // No detach for an image that never attached.
    ASSERT_EQ(system.calls.size(), 1u);
    EXPECT_EQ(system.calls[0].reason, 1u);
}

TEST_F(Loader, ASectionWithoutRawDataIsZeroedMemory) {
    auto pe = basicDll(0x2B000000);
    // .bss has no raw data and a virtual size of 0xC00.
    pe.sections.push_back({".bss", PeBuilder::kBss, {}, 0xC00});
    LoadError error;
    auto* module = map(pe.build(), error);
    ASSERT_NE(module, nullptr) << static_cast<int>(error);
    const uint8_t* bss = module->codeBase + pe.sectionAddress(2);
    // The whole 0x1000 page is checked, so the bytes past the section's virtual size must also
    // read as zero.
    for (uint32_t i = 0; i < 0x1000; ++i) ASSERT_EQ(bss[i], 0) << i;
    loader::freeModule(module);
}

TEST_F(Loader, SectionsSharingAPageGetOneProtectionForBoth) {
    // Section alignment below the page: .text and .rdata share a page.
    PeBuilder pe = basicDll(0x2C000000);
    auto image = pe.build();
    // Move .data (the second section) onto the first one's page.
    write32(image, 0x178 + 40 + 12, 0x1800);
    write32(image, 0x80 + 24 + 56, 0x1A00);           // image size follows
    write32(image, 0x80 + 24 + 32, 0x200);             // section alignment
    image.resize(0x400 + 0x200 + 12);                   // only .text and .data
    image[0x86] = 2;                                    // two sections
    // No exports or relocations any more.
    for (int d = 0; d < 16; ++d) {
        write32(image, 0x80 + 24 + 96 + 8 * d, 0);
        write32(image, 0x80 + 24 + 100 + 8 * d, 0);
    }
    LoadError error;
    auto* module = map(image, error);
    ASSERT_NE(module, nullptr) << static_cast<int>(error);
    // .text (0x200 bytes at 0x1000) and .data (12 bytes at 0x1800) share one page. A single
    // protect call covers 0x1000 to 0x180C, that is 0x800 + 12 bytes, with execute and write
    // rights combined.
    ASSERT_EQ(system.protections.size(), 1u);
    EXPECT_EQ(system.protections[0].address, 0x1000u);
    EXPECT_EQ(system.protections[0].size, 0x800u + 12);
    EXPECT_EQ(system.protections[0].protection, loader::kPageExecuteReadWrite);
    loader::freeModule(module);
}

TEST_F(Loader, ProtectionsFollowTheSectionFlags) {
    auto pe = basicDll(0x2D000000);
    pe.sections.push_back({".rdata", PeBuilder::kRead, std::vector<uint8_t>(16, 1)});
    pe.sections.push_back({".nocache", PeBuilder::kData | 0x04000000, std::vector<uint8_t>(16, 1)});
    pe.sections.push_back({".wonly", 0x80000040, std::vector<uint8_t>(16, 1)});
    LoadError error;
    auto* module = map(pe.build(), error);
    ASSERT_NE(module, nullptr);
    std::map<uint32_t, uint32_t> byAddress;
    // Keyed by RVA. Each section here starts a page of its own, so each address gets exactly one
    // protection.
    for (const auto& p : system.protections) byAddress[p.address] = p.protection;
    EXPECT_EQ(byAddress[0x1000], loader::kPageExecuteRead);
    EXPECT_EQ(byAddress[0x2000], loader::kPageReadWrite);
    EXPECT_EQ(byAddress[0x3000], loader::kPageReadOnly);
    EXPECT_EQ(byAddress[0x4000], loader::kPageReadWrite | loader::kPageNoCache);
    EXPECT_EQ(byAddress[0x5000], loader::kPageWriteCopy);
    loader::freeModule(module);
}

TEST_F(Loader, ExportsAreFoundByExactName) {
    const auto image = basicDll(0x2E000000).build();
    LoadError error;
    auto* module = map(image, error);
    ASSERT_NE(module, nullptr);
    const uintptr_t base = reinterpret_cast<uintptr_t>(module->codeBase);
    // A found export is codeBase plus its RVA, and error is reset to None.
    EXPECT_EQ(loader::findModuleExport(module, "SciterAPI", error), base + 0x1020);
    EXPECT_EQ(error, LoadError::None);
    EXPECT_EQ(loader::findModuleExport(module, "Other", error), base + 0x1040);
    // Matching is exact and case-sensitive. A lowercase name, a longer name, a prefix and the
    // empty name all give 0 with ProcedureNotFound.
    for (const char* missing : {"sciterapi", "SciterAPI2", "Sciter", ""}) {
        EXPECT_EQ(loader::findModuleExport(module, missing, error), 0u) << missing;
        EXPECT_EQ(error, LoadError::ProcedureNotFound);
    }
    loader::freeModule(module);
}

}  // namespace
