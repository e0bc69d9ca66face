#pragma once
// The data resources carried inside the running executable. Windows keeps them
// as RCDATA resources of the executable's module; POSIX builds embed the same
// resource list into the executable at build time (see posix/embedded_resources.h).
#include <cstddef>
#include <string>

namespace platform {

struct ResourceBytes {
    const char* data = nullptr;  // null when there is no such resource
    size_t size = 0;
};

// The data resource of that name, found without regard to letter case. The
// bytes stay valid for the life of the process.
ResourceBytes findDataResource(const std::wstring& name);

}  // namespace platform
