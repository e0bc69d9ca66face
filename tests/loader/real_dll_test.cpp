// Small DLLs built by the compiler, mapped from memory by the loader and
// compared with what the system's loader makes of the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <thread>

#include "loader/module_image.h"
#include "loader/recording_hooks.h"
#include "loader/system_hooks.h"
#include "platform/module_memory.h"
#include "platform/system_error.h"
#include "platform/text_encoding.h"
#include "support/temp_folder.h"

using loader::LoadError;

namespace {

constexpr uintptr_t kProbeBase = 0x6A000000;  // the probe's preferred base (dlls/CMakeLists.txt)

std::string dllPath(const std::string& name) { return std::string(GS_LOADER_DLLS) + "/" + name; }

// The drive through which Wine shows the build's files.
std::string systemPath(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return "Z:" + path;
}

uint32_t read32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The probe DLL's functions, wherever it was loaded.
struct Probe {
    int* (*valueAddress)();
    int (*tlsCalls)(int reason);
    int (*entryCalls)(int reason);
    int (*zerosUsable)();
    int (*countUp)();

    explicit Probe(const std::function<uintptr_t(const char*)>& find) {
        valueAddress = reinterpret_cast<int* (*)()>(find("probe_value_address"));
        tlsCalls = reinterpret_cast<int (*)(int)>(find("probe_tls_calls"));
        entryCalls = reinterpret_cast<int (*)(int)>(find("probe_entry_calls"));
        zerosUsable = reinterpret_cast<int (*)()>(find("probe_zeros_usable"));
        countUp = reinterpret_cast<int (*)()>(find("probe_count_up"));
    }
    bool complete() const { return valueAddress && tlsCalls && entryCalls && zerosUsable && countUp; }
};

Probe probeOf(const loader::ModuleImage* module) {
    return Probe([module](const char* name) {
        LoadError error;
        return loader::findModuleExport(module, name, error);
    });
}

Probe probeOf(void* library) {
    return Probe([library](const char* name) { return platform::systemLibraryFunction(library, name, 0); });
}

// What a loaded probe says about itself, for comparing two loads.
struct ProbeReport {
    bool valueInsideImage;
    int value;
    int tlsAttach, entryAttach;
    int zerosUsable;
    int countedUp;
    bool operator==(const ProbeReport&) const = default;
};

ProbeReport report(const Probe& probe, uintptr_t base, size_t size) {
    const auto address = reinterpret_cast<uintptr_t>(probe.valueAddress());
    const bool inside = address >= base && address < base + size;
    const int value = inside ? *probe.valueAddress() : 0;
    return {inside, value, probe.tlsCalls(loader::kProcessAttach), probe.entryCalls(loader::kProcessAttach),
            probe.zerosUsable(), probe.countUp()};
}

uint32_t imageSizeOf(const std::vector<uint8_t>& dll) {
    return read32(dll.data() + read32(dll.data() + 0x3C) + 24 + 56);
}

// The system's loader on the same file; its answer and error code.
struct SystemLoad {
    void* library;
    int error;
};
SystemLoad loadBySystem(const std::string& path) {
    void* library = platform::loadSystemLibrary(systemPath(path).c_str());
    return {library, library ? 0 : platform::lastSystemError().value()};
}

TEST(RealDll, MovedFromItsPreferredBaseItBehavesAsWhenTheSystemLoadsIt) {
    const auto dll = readDll(dllPath("loader_probe.dll"));
    ASSERT_FALSE(dll.empty());
    const size_t size = imageSizeOf(dll);
    ProbeReport mapped{};
    {
        // Something else sits where the DLL would like to be.
        void* taken = platform::allocatePages(kProbeBase, size, loader::kMemReserve, loader::kPageNoAccess);
        ASSERT_NE(taken, nullptr);
        RecordingHooks recording;
        LoadError error;
        auto* module = loader::mapModuleImage(dll.data(), dll.size(), recording.hooks, error);
        platform::releasePages(taken, 0, loader::kMemRelease);
        ASSERT_NE(module, nullptr) << static_cast<uint32_t>(error);
        const auto base = reinterpret_cast<uintptr_t>(module->codeBase);
        EXPECT_NE(base, kProbeBase);
        EXPECT_EQ(module->isRelocated, 1);
        const Probe probe = probeOf(module);
        ASSERT_TRUE(probe.complete());
        mapped = report(probe, base, size);
        loader::freeModule(module);
        EXPECT_TRUE(rangeIsFree(base, size));
        EXPECT_EQ(recording.librariesOpen, 0);
    }
    EXPECT_TRUE(mapped.valueInsideImage);
    EXPECT_EQ(mapped.value, 42);
    EXPECT_EQ(mapped.tlsAttach, 1);
    EXPECT_EQ(mapped.entryAttach, 1);
    EXPECT_EQ(mapped.zerosUsable, 1);
    EXPECT_EQ(mapped.countedUp, 43);

    const auto system = loadBySystem(dllPath("loader_probe.dll"));
    ASSERT_NE(system.library, nullptr) << system.error;
    const Probe probe = probeOf(system.library);
    ASSERT_TRUE(probe.complete());
    EXPECT_EQ(report(probe, reinterpret_cast<uintptr_t>(system.library), size), mapped);
    platform::freeSystemLibrary(system.library);
}

// The probe is told of threads by the program's own TLS callback, which the
// system calls for every thread, as the engine is.
loader::ModuleImage* announcedModule = nullptr;
void announceThread(bool started) { loader::notifyThread(announcedModule, started); }

TEST(RealDll, TlsCallbacksAndTheEntryHearOfAttachThreadsAndDetach) {
    const auto dll = readDll(dllPath("loader_probe.dll"));
    ASSERT_FALSE(dll.empty());
    RecordingHooks recording;
    LoadError error;
    auto* module = loader::mapModuleImage(dll.data(), dll.size(), recording.hooks, error);
    ASSERT_NE(module, nullptr) << static_cast<uint32_t>(error);
    const Probe probe = probeOf(module);
    ASSERT_TRUE(probe.complete());
    // The runtime's own callbacks run too; the probe's is among them.
    ASSERT_GE(module->tlsCallbacks.size(), 1u);
    EXPECT_EQ(probe.tlsCalls(loader::kProcessAttach), 1);
    EXPECT_EQ(probe.entryCalls(loader::kProcessAttach), 1);
    EXPECT_EQ(probe.tlsCalls(loader::kThreadAttach), 0);

    announcedModule = module;
    platform::setThreadNotification(announceThread);
    std::thread([] {}).join();
    platform::setThreadNotification(nullptr);
    announcedModule = nullptr;
    // Other threads of the process may come and go meanwhile.
    EXPECT_GE(probe.tlsCalls(loader::kThreadAttach), 1);
    EXPECT_GE(probe.tlsCalls(loader::kThreadDetach), 1);
    EXPECT_GE(probe.entryCalls(loader::kThreadAttach), 1);
    EXPECT_GE(probe.entryCalls(loader::kThreadDetach), 1);

    // Detach: the entry point first, then every TLS callback, last one first.
    const uintptr_t entry = module->entryPoint;
    const std::vector<uintptr_t> callbacks = module->tlsCallbacks;
    recording.entryCalls.clear();
    loader::freeModule(module);
    std::vector<uintptr_t> detached;
    for (const auto& call : recording.entryCalls) {
        EXPECT_EQ(call.reason, loader::kProcessDetach);
        detached.push_back(call.function);
    }
    std::vector<uintptr_t> expected{entry};
    expected.insert(expected.end(), callbacks.rbegin(), callbacks.rend());
    EXPECT_EQ(detached, expected);
}

TEST(RealDll, SectionsSharingPagesGetOneProtectionForBoth) {
    const auto dll = readDll(dllPath("loader_packed.dll"));
    ASSERT_FALSE(dll.empty());
    // The link packed code and data onto the same page; else this proves nothing.
    const uint8_t* nt = dll.data() + read32(dll.data() + 0x3C);
    ASSERT_EQ(read32(nt + 24 + 32), 0x200u);
    const uint8_t* table = nt + 24 + read16(nt + 20);
    std::vector<uint32_t> codePages, dataPages;
    for (uint16_t i = 0; i < read16(nt + 6); ++i) {
        const uint8_t* section = table + i * 40;
        const uint32_t flags = read32(section + 36), address = read32(section + 12);
        const uint32_t size = std::max(read32(section + 8), 1u);
        auto& pages = (flags & 0x20000000) ? codePages : dataPages;
        if (!(flags & 0x20000000) && !(flags & 0x80000000)) continue;  // neither code nor writable data
        for (uint32_t page = address / 0x1000; page <= (address + size - 1) / 0x1000; ++page) pages.push_back(page);
    }
    bool shared = false;
    for (uint32_t page : codePages) shared |= std::find(dataPages.begin(), dataPages.end(), page) != dataPages.end();
    ASSERT_TRUE(shared);

    RecordingHooks recording;
    LoadError error;
    auto* module = loader::mapModuleImage(dll.data(), dll.size(), recording.hooks, error);
    ASSERT_NE(module, nullptr) << static_cast<uint32_t>(error);
    const Probe probe = probeOf(module);
    ASSERT_TRUE(probe.complete());
    // Code runs and writes the data beside it.
    const auto mapped = report(probe, reinterpret_cast<uintptr_t>(module->codeBase), module->imageSize);
    EXPECT_TRUE(mapped.valueInsideImage);
    EXPECT_EQ(mapped.countedUp, 43);
    EXPECT_EQ(mapped.zerosUsable, 1);
    loader::freeModule(module);
    // Wine's own loader refuses this layout (error 193): no comparison here.
}

TEST(RealDll, ImportsResolveByNumberFromAModuleInMemoryAndByNameFromTheSystem) {
    const auto dll = readDll(dllPath("loader_importer.dll"));
    ASSERT_FALSE(dll.empty());
    RecordingHooks recording;
    recording.inMemory["loader_ordinals.dll"] = readDll(dllPath("loader_ordinals.dll"));
    ASSERT_FALSE(recording.inMemory["loader_ordinals.dll"].empty());
    LoadError error;
    auto* module = loader::mapModuleImage(dll.data(), dll.size(), recording.hooks, error);
    ASSERT_NE(module, nullptr) << static_cast<uint32_t>(error);
    EXPECT_EQ(recording.ordinalsAsked, std::vector<uint16_t>{7});
    EXPECT_NE(std::find(recording.librariesLoaded.begin(), recording.librariesLoaded.end(), "loader_ordinals.dll"),
              recording.librariesLoaded.end());
    EXPECT_GE(recording.librariesLoaded.size(), 2u);  // and the system's C runtime
    const auto call = reinterpret_cast<int (*)(int)>(loader::findModuleExport(module, "importer_call", error));
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call(20), 41);
    loader::freeModule(module);
    EXPECT_EQ(recording.librariesOpen, 0);
}

TEST(RealDll, ARefusingEntryPointFailsWith1114AndLeavesNothingMapped) {
    const auto dll = readDll(dllPath("loader_refusing.dll"));
    ASSERT_FALSE(dll.empty());
    RecordingHooks recording;
    LoadError error;
    EXPECT_EQ(loader::mapModuleImage(dll.data(), dll.size(), recording.hooks, error), nullptr);
    EXPECT_EQ(error, LoadError::InitializationFailed);
    ASSERT_EQ(recording.reservations.size(), 1u);
    EXPECT_TRUE(rangeIsFree(recording.reservations[0], imageSizeOf(dll)));
    EXPECT_EQ(recording.librariesOpen, 0);

    const auto system = loadBySystem(dllPath("loader_refusing.dll"));
    EXPECT_EQ(system.library, nullptr);
    EXPECT_EQ(system.error, 1114);
}

// Offsets in the probe's file, found from its headers.
struct Layout {
    uint32_t nt;
    uint32_t sectionsEnd;      // end of the last section's raw data
    uint32_t importLibrary;    // file offset of the first imported library's name
    uint32_t importFunction;   // file offset of that library's first imported function's name
};

Layout layoutOf(const std::vector<uint8_t>& dll) {
    Layout layout{};
    layout.nt = read32(dll.data() + 0x3C);
    const uint8_t* nt = dll.data() + layout.nt;
    const uint8_t* table = nt + 24 + read16(nt + 20);
    const uint16_t count = read16(nt + 6);
    auto offsetOf = [&](uint32_t rva) -> uint32_t {
        for (uint16_t i = 0; i < count; ++i) {
            const uint8_t* s = table + i * 40;
            const uint32_t address = read32(s + 12), raw = read32(s + 16), offset = read32(s + 20);
            if (rva >= address && rva < address + raw) return rva - address + offset;
        }
        return 0;
    };
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* s = table + i * 40;
        layout.sectionsEnd = std::max(layout.sectionsEnd, read32(s + 20) + read32(s + 16));
    }
    const uint32_t imports = offsetOf(read32(nt + 24 + 96 + 8));
    layout.importLibrary = offsetOf(read32(dll.data() + imports + 12));
    const uint32_t lookup = offsetOf(read32(dll.data() + imports));
    layout.importFunction = offsetOf(read32(dll.data() + lookup) + 2);
    return layout;
}

TEST(RealDll, DamagedImagesFailWithTheirCodesAndLeaveNothingMapped) {
    const auto good = readDll(dllPath("loader_probe.dll"));
    ASSERT_FALSE(good.empty());
    const Layout layout = layoutOf(good);
    ASSERT_NE(layout.importLibrary, 0u);
    ASSERT_NE(layout.importFunction, 0u);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        LoadError expected;
        int systemError;  // what the system's loader says; 0: not compared
    };
    const uint32_t nt = layout.nt;
    const Case cases[] = {
        {"63 bytes", [](auto& b) { b.resize(63); }, LoadError::InvalidData, 0},
        {"NT headers cut", [&](auto& b) { b.resize(nt + 100); }, LoadError::InvalidData, 0},
        {"last section cut", [&](auto& b) { b.resize(layout.sectionsEnd - 16); }, LoadError::InvalidData, 0},
        {"not MZ", [](auto& b) { b[0] = 'Z'; }, LoadError::BadFormat, 193},
        {"no PE signature", [&](auto& b) { b[nt] = 'X'; }, LoadError::BadFormat, 193},
        {"64-bit machine", [&](auto& b) { b[nt + 4] = 0x64; b[nt + 5] = 0x86; }, LoadError::BadFormat, 0},
        {"image size a page short",
         [&](auto& b) {
             const uint32_t size = read32(b.data() + nt + 24 + 56) - 0x1000;
             std::memcpy(b.data() + nt + 24 + 56, &size, 4);
         },
         LoadError::BadFormat, 0},
        {"cannot move and its base is taken",
         [&](auto& b) {
             std::memset(b.data() + nt + 24 + 96 + 5 * 8, 0, 8);
             b[nt + 22] |= 1;  // relocations stripped
         },
         LoadError::BadFormat, 0},
        {"imports a library that is not there", [&](auto& b) { b[layout.importLibrary] = 'Q'; },
         LoadError::ModuleNotFound, 126},
        // Wine's own loader puts a stub in place of a missing function:
        // no comparison.
        {"imports a function that is not there", [&](auto& b) { b[layout.importFunction] = 'Q'; },
         LoadError::ProcedureNotFound, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = good;
        c.damage(image);
        // The preferred base is taken: only a movable image loads.
        void* taken = platform::allocatePages(kProbeBase, 0x10000, loader::kMemReserve, loader::kPageNoAccess);
        ASSERT_NE(taken, nullptr);
        RecordingHooks recording;
        LoadError error;
        EXPECT_EQ(loader::mapModuleImage(image.data(), image.size(), recording.hooks, error), nullptr);
        platform::releasePages(taken, 0, loader::kMemRelease);
        EXPECT_EQ(error, c.expected);
        for (uintptr_t reservation : recording.reservations)
            EXPECT_TRUE(rangeIsFree(reservation, imageSizeOf(good)));
        EXPECT_EQ(recording.librariesOpen, 0);
    }
    // The system's loader on the same files, after ours: what it leaves
    // behind of a failed load is its own affair.
    TempFolder folder;
    int number = 0;
    for (const auto& c : cases) {
        if (c.systemError == 0) continue;
        SCOPED_TRACE(c.what);
        auto image = good;
        c.damage(image);
        // A file of its own each: the system may hold on to a failed one.
        const std::wstring file = folder.file(L"damaged" + std::to_wstring(++number) + L".dll");
        writeWholeFile(file, std::vector<char>(image.begin(), image.end()));
        void* library = platform::loadSystemLibrary(platform::wideToUtf8Lossy(file).c_str());
        const int systemError = library ? 0 : platform::lastSystemError().value();
        if (library) platform::freeSystemLibrary(library);
        EXPECT_EQ(systemError, c.systemError);
    }
}

}  // namespace
