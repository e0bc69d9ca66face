// Hashes a file the way the package validator does (1,024,000-byte reads)
// with a chosen SHA-1 engine, so that the portable engine can be timed on a
// processor that has the SHA extensions.
//   sha1_engine portable|extensions FILE
#include <cstdio>
#include <cstring>
#include <vector>

#include "storage/sha1.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const Sha1::Engine engine = std::strcmp(argv[1], "portable") == 0 ? Sha1::Engine::Portable : Sha1::Engine::ShaExtensions;
    if (engine == Sha1::Engine::ShaExtensions && Sha1::BestEngine() != engine) return 3;
    std::FILE* file = std::fopen(argv[2], "rb");
    if (!file) return 1;
    Sha1 sha(engine);
    std::vector<char> buffer(1024000);
    while (const size_t n = std::fread(buffer.data(), 1, buffer.size(), file)) sha.Update(buffer.data(), n);
    std::fclose(file);
    for (uint8_t b : sha.Finish()) std::printf("%02x", b);
    std::printf("\n");
    return 0;
}
