#pragma once
// Small 32-bit DLL images laid out in memory for the loader's tests: sections
// with their bytes, and the import, export, relocation and TLS tables that
// the loader reads. Addresses inside the image are relative (RVAs) unless the
// field says otherwise.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

struct PeSection {
    std::string name;
    uint32_t characteristics;
    std::vector<uint8_t> data;  // raw data; empty for a section with raw size 0
    uint32_t virtualSize = 0;   // 0: the data's size (or one page)
};

struct PeImport {
    std::string library;
    std::vector<std::variant<std::string, uint16_t>> functions;  // by name or by ordinal
};

struct PeTls {
    std::vector<uint32_t> callbacks;  // RVAs
    std::vector<uint8_t> templateData;
    uint32_t zeroFill = 0;
};

class PeBuilder {
public:
    static constexpr uint32_t kCode = 0x60000020;   // code, execute, read
    static constexpr uint32_t kData = 0xC0000040;   // initialized data, read, write
    static constexpr uint32_t kRead = 0x40000040;   // initialized data, read
    static constexpr uint32_t kBss = 0xC0000080;    // uninitialized data, read, write

    uint32_t imageBase = 0x10000000;
    uint32_t entryPoint = 0;  // RVA; 0: none
    uint16_t characteristics = 0x2102;  // executable, 32-bit machine, DLL
    std::vector<PeSection> sections;
    std::vector<uint32_t> absoluteWords;  // RVAs of 32-bit absolute addresses to relocate
    bool relocations = true;
    std::vector<PeImport> imports;
    std::vector<std::pair<std::string, uint32_t>> exports;  // name, RVA
    bool hasTls = false;
    PeTls tls;

    // The RVA the n-th section gets.
    uint32_t sectionAddress(size_t n) const { return 0x1000 * static_cast<uint32_t>(n + 1); }

    // The image, plus where the builder put its tables (RVAs).
    std::vector<uint8_t> build();
    uint32_t importAddressTable(size_t library) const { return iat_.at(library); }

private:
    std::vector<uint32_t> iat_;
};
