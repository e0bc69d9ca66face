// Runs a fuzz entry point once on every file of a corpus folder, for builds
// without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/child_process.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    // The entry points write their scratch files in the temporary folder:
    // this run gets one of its own, removed at the end.
    const auto scratch =
        std::filesystem::temp_directory_path() / ("gs-replay-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(scratch);
    if (platform::setEnvironmentVariable("TMPDIR", scratch.wstring())) {
        std::fprintf(stderr, "cannot point TMPDIR at %s\n", scratch.string().c_str());
        return 1;
    }

    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        ++count;
    }
    std::filesystem::remove_all(scratch);
    std::printf("replayed %zu inputs\n", count);
    return count > 0 ? 0 : 1;
}
