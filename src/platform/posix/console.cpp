#include "platform/console.h"

#include <unistd.h>

#include <cerrno>

#include "platform/text_encoding.h"

namespace platform {

std::vector<std::wstring> commandLineArguments(int argc, char** argv) {
    std::vector<std::wstring> args;
    for (int i = 1; i < argc; ++i) args.push_back(utf8ToWideLossy(argv[i]));
    return args;
}

bool writeStandardOutput(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void writeStandardError(std::string_view utf8) {
    while (!utf8.empty()) {
        const ssize_t n = ::write(STDERR_FILENO, utf8.data(), utf8.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        utf8.remove_prefix(static_cast<size_t>(n));
    }
}

}  // namespace platform
