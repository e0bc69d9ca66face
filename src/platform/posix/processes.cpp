#include "platform/processes.h"

#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/system_error.h"
#include "platform/text_encoding.h"

namespace platform {
namespace {

std::string lastComponent(const std::string& path) {
    const size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

std::string readSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text;
}

// The names a process goes by: its executable, its first argument (a program
// under Wine has the Windows path of its .exe there) and its command name,
// which Wine also sets to the .exe name, when it is short enough to be whole.
std::vector<std::string> namesOf(const std::string& pid) {
    std::vector<std::string> names;
    char target[4096];
    const ssize_t n = ::readlink(("/proc/" + pid + "/exe").c_str(), target, sizeof target - 1);
    if (n > 0) names.push_back(lastComponent(std::string(target, static_cast<size_t>(n))));
    const std::string cmdline = readSmallFile("/proc/" + pid + "/cmdline");
    if (!cmdline.empty()) names.push_back(lastComponent(cmdline.substr(0, cmdline.find('\0'))));
    std::string comm = readSmallFile("/proc/" + pid + "/comm");
    while (!comm.empty() && comm.back() == '\n') comm.pop_back();
    // The kernel cuts command names to 15 bytes; a cut name is not the name.
    if (!comm.empty() && comm.size() < 15) names.push_back(comm);
    return names;
}

// Windows executables run here under Wine keep Windows's rule: letter case
// does not tell two names apart.
bool sameNameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

Result<uint32_t> findProcessByExecutableName(const std::wstring& executableName) {
    const std::string wanted = wideToUtf8Lossy(executableName);
    DIR* proc = ::opendir("/proc");
    if (!proc) return lastSystemError();
    uint32_t found = 0;
    std::error_code error;
    while (!found) {
        errno = 0;  // readdir tells the end of the list from a failure only by it
        const dirent* entry = ::readdir(proc);
        if (!entry) {
            if (errno) error = lastSystemError();
            break;
        }
        const std::string pid = entry->d_name;
        if (pid.empty() || !std::isdigit(static_cast<unsigned char>(pid[0]))) continue;
        for (const std::string& name : namesOf(pid)) {
            if (sameNameIgnoringCase(name, wanted)) {
                found = static_cast<uint32_t>(std::strtoul(pid.c_str(), nullptr, 10));
                break;
            }
        }
    }
    ::closedir(proc);
    if (error) return error;
    return found;
}

}  // namespace platform
