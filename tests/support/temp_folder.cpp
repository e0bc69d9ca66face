/*
 * Creates uniquely named scratch folders under the platform temporary folder and removes them
 * depth first when they are destroyed. Whole test files are read and written through the
 * platform's native file calls. setTemporaryFolder redirects the temporary folder through
 * environment variables, which this process and the processes it starts both read.
 */
#include "support/temp_folder.h"

#include <random>
#include <stdexcept>

#include "platform/child_process.h"
#include "platform/file_system.h"
#include "platform/native_file.h"

TempFolder::TempFolder() {
    std::random_device device;
    // A name is made of two random numbers. createDirectory with Refuse reports an error for an
    // existing folder, so a clash only moves on to the next try, up to 100 tries before throwing.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring candidate = platform::temporaryFolder() + platform::preferredSeparator() +
                                       L"gs-test-" + std::to_wstring(device()) + std::to_wstring(device());
        if (!platform::createDirectory(candidate, platform::ExistingFolder::Refuse)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() { removeTree(path_); }

std::wstring TempFolder::file(const std::wstring& name) const { return path_ + platform::preferredSeparator() + name; }

void removeTree(const std::wstring& path) {
    // Contents are removed before their folder, because a folder that still holds entries cannot
    // be removed. Every result is discarded, so one entry that will not go does not stop the rest.
    // A file loses its read-only flag first so that its removal can succeed.
    if (platform::isDirectory(path)) {
        if (const auto names = platform::listDirectory(path))
            for (const auto& name : *names) removeTree(path + platform::preferredSeparator() + name);
        (void)platform::removeDirectory(path);
    } else {
        (void)platform::setReadOnly(path, false);
        (void)platform::removeFile(path);
    }
}

void setTemporaryFolder(const std::wstring& path) {
    // POSIX reads TMPDIR, Windows TMP; the other one is ignored.
    if (platform::setEnvironmentVariable("TMPDIR", path) || platform::setEnvironmentVariable("TMP", path))
        throw std::runtime_error("cannot point the temporary folder at a test folder");
}

std::vector<char> readWholeFile(const std::wstring& path) {
    platform::NativeFile file;
    if (file.open(path, platform::FileMode::Read)) throw std::runtime_error("cannot open a test file");
    const auto size = file.size();
    // A failed size query throws; a zero-byte file passes and yields an empty vector, and the read
    // must still return exactly that count.
    if (!size) throw std::runtime_error("cannot read a test file");
    std::vector<char> bytes(static_cast<size_t>(*size));
    const auto got = file.read(bytes.data(), bytes.size());
    if (!got || *got != bytes.size()) throw std::runtime_error("cannot read a test file");
    return bytes;
}

void writeWholeFile(const std::wstring& path, const std::vector<char>& bytes) {
    platform::NativeFile file;
    // open and write report failure as a true result, so either one failing throws; write only
    // runs after open succeeds.
    if (file.open(path, platform::FileMode::Write) || file.write(bytes.data(), bytes.size()))
        throw std::runtime_error("cannot write a test file");
}

void writeWholeFile(const std::wstring& path, const std::string& bytes) {
    writeWholeFile(path, std::vector<char>(bytes.begin(), bytes.end()));
}
