#pragma once
// Carries out one installation of the mod. Automatic mode checks first that
// the whole installation can succeed, then puts every file into its IMG
// archive or the game folder, edits the configuration files and writes the
// uninstaller. Every change is journaled before it is made (run_journal.h):
// a failure rolls the game folder back to what it was, and so does the next
// run after a kill. Manual mode only extracts the files with a README.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "install/installation_context.h"
#include "install/installation_plan.h"
#include "install/progress.h"

class InstallerConfiguration;

namespace install {

class PackageReader;
class RunJournal;
class UninstallerPackageBuilder;

class Installer {
public:
    // The folder of uninstallers inside the game folder.
    static constexpr const wchar_t* kUninstallersFolder = L"Gearsmithy uninstallers";
    // The group of the program menu that lists the uninstallers.
    static constexpr const wchar_t* kMenuGroup = L"Gearsmithy\\GTA San Andreas";

    Installer(const std::wstring& packageSourcePath, uint32_t signSize);
    ~Installer();

    void configure(const InstallationContext& context);
    // Reports go there from now on (none by default).
    void setProgress(std::shared_ptr<IShowCompletion> progress);
    // True on success; failures are thrown (Error, with the reason).
    bool run();

    // The checks of an automatic installation, without writing anything.
    InstallationPlan check();

    // After an automatic run.
    const std::wstring& uninstallerPath() const { return uninstallerPath_; }
    const std::string& installationId() const { return installationId_; }
    // What went wrong after the mod was fully in place (menu entry, rebuild).
    const std::vector<std::string>& warnings() const { return warnings_; }
    // Whether an unfinished earlier run was found (and undone or completed).
    bool recoveredEarlierRun() const { return recovered_; }

    // The registry key of the mod's record for that model.
    static std::wstring registryKeyFor(const std::string& modId, const std::wstring& model);

private:
    bool runManual();
    bool runAutomatic();
    void report(unsigned percentage, const std::wstring& text);
    std::wstring substitute(const std::wstring& path) const;
    std::wstring uninstallerPathFor() const;

    void installArchive(const InstallationPlan& plan, const PlannedArchive& archive, RunJournal& journal,
                        UninstallerPackageBuilder& builder);
    void installLooseFile(const PlannedFile& file, RunJournal& journal, UninstallerPackageBuilder& builder,
                          unsigned percentage);
    void editConfigurationFile(const PlannedEdits& edits, RunJournal& journal,
                               const std::shared_ptr<UninstallerPackageBuilder>& builder, unsigned percentage);
    void createMissingFolders(const std::wstring& relativeFolder, RunJournal& journal);
    void putUninstallerInPlace(const std::wstring& packagePath, RunJournal& journal);
    void finishAfterCommit(const InstallationPlan& plan);

    std::unique_ptr<PackageReader> package_;
    std::unique_ptr<InstallerConfiguration> configuration_;
    std::shared_ptr<IShowCompletion> progress_;
    InstallationContext context_;
    uint32_t signSize_;

    int gameCode_ = 0;
    int categoryCode_ = 0;
    std::string categoryAlias_;
    std::wstring defaultModel_;
    std::wstring chosenModel_;
    std::wstring oldName_;
    std::wstring newName_;

    std::wstring uninstallerPath_;
    std::string installationId_;
    std::vector<std::string> warnings_;
    bool recovered_ = false;
};

}  // namespace install
