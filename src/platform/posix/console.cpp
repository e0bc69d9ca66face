/*
 * Turns the program's arguments into wide strings and writes raw bytes to standard output and
 * UTF-8 text to standard error.
 */
#include "platform/console.h"

#include <unistd.h>

#include <cerrno>

#include "platform/system_error.h"
#include "platform/text_encoding.h"

namespace platform {
namespace {

std::error_code writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        // A write cut short by a signal before any byte went out is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return lastSystemError();
        // A partial write carries on from where it stopped.
        data += n;
        size -= static_cast<size_t>(n);
    }
    return {};
}

}  // namespace

std::vector<std::wstring> commandLineArguments(int argc, char** argv) {
    std::vector<std::wstring> args;
    // Index 0, the program's own name, is left out.
    for (int i = 1; i < argc; ++i) args.push_back(utf8ToWideLossy(argv[i]));
    return args;
}

std::error_code writeStandardOutput(const void* data, size_t size) {
    return writeAll(STDOUT_FILENO, static_cast<const char*>(data), size);
}

std::error_code writeStandardError(std::string_view utf8) { return writeAll(STDERR_FILENO, utf8.data(), utf8.size()); }

}  // namespace platform
