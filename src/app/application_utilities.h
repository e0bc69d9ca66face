#pragma once
// Where the mod package is: at the tail of the executable itself, or in a
// package file beside it. Every answer is computed once and kept.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class IApplicationUtilitiesInstance {
public:
    virtual ~IApplicationUtilitiesInstance() = default;
    // The file that holds the package.
    virtual std::wstring getPackagePath() = 0;
    // The sign size to open that file with.
    virtual uint32_t getPackageSignSize() = 0;
    // The executable's path with its last three characters replaced by "gsrc".
    virtual std::wstring getPackageFilePath() = 0;
    // The first *.gsrc file in the executable's folder.
    virtual std::wstring findPackageFile() = 0;
    // The executable's path with its last three characters replaced by "gsbak".
    virtual std::wstring getBackupPath() = 0;
};

class ApplicationUtilitiesInstance : public IApplicationUtilitiesInstance {
public:
    // For the running program: its own path and certificate area.
    ApplicationUtilitiesInstance() = default;
    // For another executable file (the uninstaller's tests, tools).
    ApplicationUtilitiesInstance(std::wstring executablePath, uint32_t certificateAreaSize);

    std::wstring getPackagePath() override;
    uint32_t getPackageSignSize() override;
    std::wstring getPackageFilePath() override;
    std::wstring findPackageFile() override;
    std::wstring getBackupPath() override;

private:
    std::wstring ExecutablePath();
    uint32_t ExecutableSignSize();
    bool ExecutableHoldsPackage();

    std::wstring executablePath_;
    std::optional<uint32_t> certificateAreaSize_;

    std::wstring packagePath_;
    std::wstring packageFilePath_;
    std::wstring foundPackageFilePath_;
    std::wstring backupPath_;
    uint32_t packageSignSize_ = 0;
    uint32_t executableSignSize_ = 0;
};

// The process-wide instance, made on first use.
std::shared_ptr<IApplicationUtilitiesInstance> ApplicationUtilities();
