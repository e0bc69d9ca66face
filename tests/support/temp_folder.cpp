#include "support/temp_folder.h"

#include <random>
#include <stdexcept>

#include "platform/child_process.h"
#include "platform/file_system.h"
#include "platform/native_file.h"

TempFolder::TempFolder() {
    std::random_device device;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring candidate = platform::temporaryFolder() + platform::preferredSeparator() +
                                       L"gs-test-" + std::to_wstring(device()) + std::to_wstring(device());
        if (platform::createDirectory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() { removeTree(path_); }

std::wstring TempFolder::file(const std::wstring& name) const { return path_ + platform::preferredSeparator() + name; }

void removeTree(const std::wstring& path) {
    if (platform::isDirectory(path)) {
        for (const auto& name : platform::listDirectory(path)) removeTree(path + platform::preferredSeparator() + name);
        platform::removeDirectory(path);
    } else {
        platform::setReadOnly(path, false);
        platform::removeFile(path);
    }
}

void setTemporaryFolder(const std::wstring& path) {
    // POSIX reads TMPDIR, Windows TMP; the other one is ignored.
    platform::setEnvironmentVariable("TMPDIR", path);
    platform::setEnvironmentVariable("TMP", path);
}

std::vector<char> readWholeFile(const std::wstring& path) {
    platform::NativeFile file;
    if (!file.open(path, platform::FileMode::Read)) throw std::runtime_error("cannot open a test file");
    std::vector<char> bytes(static_cast<size_t>(file.size()));
    if (!bytes.empty() && file.read(bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size()))
        throw std::runtime_error("cannot read a test file");
    return bytes;
}

void writeWholeFile(const std::wstring& path, const std::vector<char>& bytes) {
    platform::NativeFile file;
    if (!file.open(path, platform::FileMode::Write) ||
        file.write(bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size()))
        throw std::runtime_error("cannot write a test file");
}

void writeWholeFile(const std::wstring& path, const std::string& bytes) {
    writeWholeFile(path, std::vector<char>(bytes.begin(), bytes.end()));
}
