#pragma once
// POSIX stand-in for the resource section of a Windows executable: the build
// generates, for each executable with a resource list, a source file that
// embeds the listed files and registers them here before main runs.
#include <cstddef>

namespace platform {

struct EmbeddedResource {
    const char* name;
    const char* data;
    size_t size;
};

void registerEmbeddedResources(const EmbeddedResource* table, size_t count);

}  // namespace platform
