/*
 * Keeps a process-wide list of embedded resource tables and finds a resource's bytes by name.
 * Names are compared letter by letter without regard to case.
 */
#include <cwctype>
#include <vector>

#include "platform/posix/embedded_resources.h"
#include "platform/resources.h"

namespace platform {
namespace {

std::vector<EmbeddedResource>& registry() {
    // A function-local static is built on first use, so tables can be registered before any other
    // static is ready; each registration only appends.
    static std::vector<EmbeddedResource> resources;
    return resources;
}

// Resource names are ASCII; letters compare without regard to case, as
// Windows compares resource names.
bool sameName(const char* stored, const std::wstring& wanted) {
    size_t i = 0;
    for (; stored[i] != '\0'; ++i) {
        if (i == wanted.size()) return false;
        const wchar_t c = wanted[i];
        // A wanted character above 0x7F never matches, so L"icon" finds "ICON" but no non-ASCII
        // spelling does.
        if (c > 0x7F || std::towupper(static_cast<unsigned char>(stored[i])) != std::towupper(c)) return false;
    }
    return i == wanted.size();
}

}  // namespace

void registerEmbeddedResources(const EmbeddedResource* table, size_t count) {
    // Duplicate names are kept, and lookup returns the first match, so the earliest registration
    // wins.
    registry().insert(registry().end(), table, table + count);
}

ResourceBytes findDataResource(const std::wstring& name) {
    for (const EmbeddedResource& r : registry())
        if (sameName(r.name, name)) return {r.data, r.size};
    // An empty result means no name matched.
    return {};
}

}  // namespace platform
