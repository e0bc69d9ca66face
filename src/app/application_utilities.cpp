/*
 * Finds the mod package and the sign size to open it with, either for the running executable or
 * for a given path and certificate size. Every answer starts from ExecutablePath.
 * ExecutableSignSize reads bytes from the executable's tail, offset by the certificate area, to
 * derive the sign size. ExecutableHoldsPackage opens the executable as storage and looks for a CFG
 * chunk. getPackagePath tries, in order, the executable itself, the .gsbak backup, the .gsrc
 * beside it and then the first *.gsrc in the folder. Paths and sign sizes are cached in members
 * once computed.
 */
#include "app/application_utilities.h"

#include <memory>

#include "errors/application_exception.h"
#include "system/system_utilities.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "storage/file_utilities.h"
#include "storage/repacker_storage.h"

namespace {

// Length of the byte run read from the executable's tail, together with the certificate size,
// before SignSizeFor derives the sign size.
constexpr size_t kBytesBeforeCertificate = 8;

// The check ignores ASCII case, so "MOD.GSRC" matches.
bool endsWithGsrc(const std::wstring& name) {
    return platform::lowerAsciiLetters(name).ends_with(L".gsrc");
}

// Removes the last three characters so that an extension can be swapped: "setup.exe" becomes
// "setup." and then "setup.gsrc". A path shorter than three characters becomes empty.
std::wstring withoutLastThree(const std::wstring& path) { return path.substr(0, path.size() >= 3 ? path.size() - 3 : 0); }

}  // namespace

ApplicationUtilitiesInstance::ApplicationUtilitiesInstance(std::wstring executablePath, uint32_t certificateAreaSize)
    : executablePath_(std::move(executablePath)), certificateAreaSize_(certificateAreaSize) {}

std::wstring ApplicationUtilitiesInstance::ExecutablePath() {
    // The default constructor leaves the path empty, so the running program's path is fetched on
    // first use.
    if (executablePath_.empty()) executablePath_ = SystemUtilities::getExecutablePath();
    return executablePath_;
}

uint32_t ApplicationUtilitiesInstance::ExecutableSignSize() {
    if (executableSignSize_ != 0) return executableSignSize_;
    // A certificate size given to the two-argument constructor overrides the running program's.
    const uint32_t certificate =
        certificateAreaSize_ ? *certificateAreaSize_ : SystemUtilities::getCertificateAreaSize();
    // With no certificate area the executable is unsigned, so no tail bytes are read.
    if (certificate == 0) return executableSignSize_ = RepackerStorage::kUnsignedSignSize;
    const auto before = FileUtilities::ReadLastNBytes(ExecutablePath(), kBytesBeforeCertificate, certificate);
    return executableSignSize_ = SignSizeFor(certificate, before);
}

bool ApplicationUtilitiesInstance::ExecutableHoldsPackage() {
    // This result is not cached, so each call reopens the executable and looks for the CFG chunk
    // again.
    auto own = std::make_shared<RepackerStorage>(ExecutablePath(), FileOpenMode::kRead, ExecutableSignSize());
    return own->HasChunk(L"CFG");
}

std::wstring ApplicationUtilitiesInstance::getPackagePath() {
    if (!packagePath_.empty()) return packagePath_;
    std::wstring path;
    if (ExecutableHoldsPackage())
        path = ExecutablePath();
    else if (platform::exists(getBackupPath()))
        path = getBackupPath();
    else if (platform::exists(getPackageFilePath()))
        path = getPackageFilePath();
    else
        path = findPackageFile();
    // When nothing is found, findPackageFile throws GSRC_NOT_FOUND and nothing is cached.
    return packagePath_ = path;
}

uint32_t ApplicationUtilitiesInstance::getPackageSignSize() {
    if (packageSignSize_ != 0) return packageSignSize_;
    // A package beside the executable was written by this program: never signed.
    const uint32_t size = ExecutableHoldsPackage() ? ExecutableSignSize() : RepackerStorage::kUnsignedSignSize;
    return packageSignSize_ = size;
}

std::wstring ApplicationUtilitiesInstance::getPackageFilePath() {
    if (packageFilePath_.empty()) packageFilePath_ = withoutLastThree(ExecutablePath()) + L"gsrc";
    return packageFilePath_;
}

std::wstring ApplicationUtilitiesInstance::getBackupPath() {
    if (backupPath_.empty()) backupPath_ = withoutLastThree(ExecutablePath()) + L"gsbak";
    return backupPath_;
}

std::wstring ApplicationUtilitiesInstance::findPackageFile() {
    if (!foundPackageFilePath_.empty()) return foundPackageFilePath_;
    const std::wstring executable = ExecutablePath();
    const size_t at = executable.find_last_of(L"\\/");
    const std::wstring folder = at == std::wstring::npos ? std::wstring() : executable.substr(0, at);
    const std::wstring separator(1, platform::preferredSeparator());
    const std::wstring pattern = folder + separator + L"*.gsrc";
    // The first match in the file system's own order, as a folder search gives it.
    const auto names = platform::listDirectory(folder.empty() ? L"." : folder);
    // A folder that cannot be listed is treated as empty, which leads to the exception below.
    for (const std::wstring& name : names ? *names : std::vector<std::wstring>()) {
        if (!endsWithGsrc(name)) continue;
        const std::wstring path = folder + separator + name;
        // A directory whose name ends in .gsrc ends the search rather than being skipped.
        if (platform::isDirectory(path)) break;
        return foundPackageFilePath_ = path;
    }
    // The pattern only labels the exception; the search itself uses listDirectory.
    throw ApplicationException(L"ApplicationUtilitiesInstanceException", L"GSRC_NOT_FOUND",
                               L"Cannot get the path to any gsrc file", pattern);
}

std::shared_ptr<IApplicationUtilitiesInstance> ApplicationUtilities() {
    // A function-local static is built once, with initialisation that C++ guarantees is
    // thread-safe, and every caller shares its caches.
    static const auto instance = std::make_shared<ApplicationUtilitiesInstance>();
    return instance;
}
