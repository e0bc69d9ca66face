// The automatic installation: the plan carried out under the run journal, so
// that any failure, and a kill, leaves the game folder as it was.
#include <algorithm>

#include "archives/gta_img2.h"
#include "errors/error.h"
#include "gamedata/spec_config_factory.h"
#include "install/install_log.h"
#include "install/installer.h"
#include "install/installer_configuration.h"
#include "install/model_substitution.h"
#include "install/package_reader.h"
#include "install/run_journal.h"
#include "install/uninstall_package_builder.h"
#include "platform/case_blind_path.h"
#include "platform/executable_mode.h"
#include "platform/file_replacement.h"
#include "platform/file_system.h"
#include "platform/menu_entry.h"
#include "platform/native_file.h"
#include "platform/system_error.h"
#include "platform/text_encoding.h"
#include "storage/sha1.h"

namespace install {

namespace {

// One buffer of this size is allocated for each file copy below.
constexpr size_t kPieceSize = 1 << 20;
// Long copies report at most this often.
constexpr uint64_t kReportEvery = 8 << 20;

std::string utf8(const std::wstring& text) { return platform::wideToUtf8Lossy(text); }

void require(std::error_code error, const std::string& message) {
    // A zero error code passes; any other throws Error with the message and the system's
    // description.
    if (error) throw Error(message, platform::describeError(error));
}

std::wstring join(const std::wstring& folder, const std::wstring& relative) {
    std::wstring path = folder + platform::preferredSeparator() + relative;
    // Relative paths are written with '\\'; where the platform separator differs, every backslash
    // in the joined path, the folder's included, becomes that separator.
    if (platform::preferredSeparator() != L'\\') std::replace(path.begin(), path.end(), L'\\', platform::preferredSeparator());
    return path;
}

// Copies a whole file into the package chunk being written.
void copyFileInto(const std::wstring& path, UninstallerPackageBuilder& builder, uint64_t expectedSize) {
    platform::NativeFile file;
    require(file.open(path, platform::FileMode::Read), "Cannot read a file the installation replaces");
    std::vector<char> buffer(kPieceSize);
    uint64_t copied = 0;
    for (;;) {
        // Either an error, which throws, or a count, where 0 is end of file.
        auto n = file.read(buffer.data(), buffer.size());
        if (!n) throw Error("Cannot read a file the installation replaces", platform::describeError(n.error()));
        if (*n == 0) break;
        builder.addBytes(buffer.data(), *n);
        copied += *n;
    }
    // A saved copy that differs in size from the original is no copy.
    if (copied != expectedSize) throw Error("A file the installation replaces changed while it was saved");
}

// Creates `path` exclusively (nothing may be there: a link planted there is
// never written through) and fills it.
void createFile(const std::wstring& path, const std::function<void(platform::NativeFile&)>& fill) {
    platform::NativeFile file;
    require(file.open(path, platform::FileMode::CreateNew), "Can't install file");
    fill(file);
    require(file.flush(), "Can't install file");
}

}  // namespace

bool Installer::runAutomatic() {
    const std::wstring& root = context_.installPath;
    report(0, progressText(context_.language, ProgressText::InstallationStarting));
    // A run killed earlier is finished or undone before anything else.
    if (RunJournal::recover(root) != RunJournal::Recovery::NothingFound) {
        // Set whether the earlier run was finished or undone; the run below goes on either way.
        recovered_ = true;
        InstallLog::write("An unfinished installation was found and finished or undone");
        report(0, progressText(context_.language, ProgressText::UnfinishedRunUndone));
    }

    // Problems stop the run here, before any journal is begun.
    const InstallationPlan plan = check();
    if (!plan.problems.empty()) {
        report(100, progressText(context_.language, ProgressText::CheckFailed));
        InstallLog::write("Installability check failed");
        std::string text;
        for (const std::string& problem : plan.problems) {
            InstallLog::write(problem);
            // Problems are joined one per line into the Error's detail.
            text += (text.empty() ? "" : "\n") + problem;
        }
        throw Error("Installability check failed", text);
    }
    InstallLog::write(L"Default replacement: " + oldName_);

    // This one id names the journal run, the package file and the header's installationId.
    installationId_ = RunJournal::newRunId("Cannot make an identifier for the installation");
    const std::string modId = configuration_->GetModId();
    // Empty and kNoSubstitution both mean no chosen model; the header's model and the registry key
    // then get an empty name.
    const bool modelChosen = !chosenModel_.empty() && chosenModel_ != kNoSubstitution;
    const std::wstring model = modelChosen ? chosenModel_ : L"";

    RunJournal journal;
    // From here on, each change below is announced to the journal before it is made
    // (creatingFolder, creatingFile, movingAside, changingArchive), so rollBack() can undo what a
    // failure interrupts.
    journal.begin(root, installationId_);
    try {
        createMissingFolders(kUninstallersFolder, journal);
        const auto uninstallerRelative = uninstallerPathFor();
        // The package is written under the uninstallers folder as <id>.gspart and is moved to the
        // uninstaller's place only at the end.
        const std::wstring packagePath =
            join(root, std::wstring(kUninstallersFolder) + L"\\" + platform::utf8ToWideLossy(installationId_) + L".gspart");
        journal.creatingFile(packagePath);
        UninstallHeader header;
        header.installPath = root;
        header.gameCode = gameCode_;
        header.caption = context_.modNameEnglish;
        header.model = utf8(model);
        header.modId = modId;
        header.installationId = installationId_;
        header.registryKey = registryKeyFor(modId, model);
        auto builder = std::make_shared<UninstallerPackageBuilder>(packagePath, root, header);
        // When the package is read from the running executable, its INS_BASE data goes in first,
        // as the chunk stage1.exe.
        if (context_.packageSourcePath == context_.executablePath) {
            builder->beginChunk(L"stage1.exe");
            package_->read("INS_BASE", [&](const char* data, size_t size) { builder->addBytes(data, size); });
            builder->finishChunk();
        }

        report(10, progressText(context_.language, ProgressText::PreparingArchives));
        // Archives come first, then the loose files, whose archive entries are already done;
        // progress runs from 10 to 70 over files and from 70 to 85 over edits.
        for (const PlannedArchive& archive : plan.archives) installArchive(plan, archive, journal, *builder);
        const size_t fileCount = plan.files.size();
        for (size_t k = 0; k < fileCount; ++k) {
            if (plan.files[k].target.inArchive()) continue;
            // Integer percentages: the second of 4 files reports 10 + 60 * 2 / 4 = 40.
            installLooseFile(plan.files[k], journal, *builder, static_cast<unsigned>(10 + 60 * (k + 1) / fileCount));
        }
        for (size_t j = 0; j < plan.editedFiles.size(); ++j)
            editConfigurationFile(plan.editedFiles[j], journal, builder,
                                  static_cast<unsigned>(70 + 15 * (j + 1) / plan.editedFiles.size()));

        report(90, progressText(context_.language, ProgressText::WritingUninstaller));
        // write() finishes the package, and this reference to the builder is dropped before its
        // file is moved.
        builder->write();
        builder.reset();
        putUninstallerInPlace(packagePath, journal);
        // A non-empty return is a warning only; the run has committed.
        const std::string warning = journal.commit();
        if (!warning.empty()) warnings_.push_back(warning);
    } catch (...) {
        report(100, progressText(context_.language, ProgressText::RollingBack));
        InstallLog::write("The installation failed; its changes are undone");
        try {
            journal.rollBack();
        } catch (const Error& error) {
            InstallLog::write("Undoing the installation failed: " + describeFailure(error));
        } catch (const FileException& error) {
            InstallLog::write("Undoing the installation failed: " + describeFailure(error));
        }
        throw;
    }
    // Runs after commit, so menu and rebuild failures there become warnings instead of undoing the
    // installation.
    finishAfterCommit(plan);
    report(100, progressText(context_.language, ProgressText::InstallationFinished));
    return true;
}

void Installer::createMissingFolders(const std::wstring& relativeFolder, RunJournal& journal,
                                     UninstallerPackageBuilder* builder) {
    if (relativeFolder.empty()) return;
    std::wstring partial;
    size_t start = 0;
    // Walks one backslash-separated part at a time; e.g. "a\b\c" gives "a", "a\b" and "a\b\c", so
    // each missing level is made and journaled, parents first. After the last part, start passes
    // the size and the loop ends.
    while (start <= relativeFolder.size()) {
        const size_t end = std::min(relativeFolder.find(L'\\', start), relativeFolder.size());
        partial += (partial.empty() ? L"" : L"\\") + relativeFolder.substr(start, end - start);
        start = end + 1;
        const auto full = platform::resolveInside(context_.installPath, partial);
        if (!full) throw Error("Can't create a desired folder", platform::describeError(full.error()));
        const auto kind = platform::fileKind(*full);
        if (!kind) throw Error("Can't create a desired folder", platform::describeError(kind.error()));
        // Existing folders are neither journaled nor recorded in the package.
        if (*kind == platform::FileKind::Directory) continue;
        // Anything at the path other than a folder or nothing fails the step.
        if (*kind != platform::FileKind::None) throw Error("Can't create a desired folder: " + utf8(partial) + " is a file");
        journal.creatingFolder(*full);
        require(platform::createDirectory(*full, platform::ExistingFolder::Refuse), "Can't create a desired folder");
        // Only loose-file installs pass a builder, so the uninstallers folder made by runAutomatic
        // is not recorded in the package.
        if (builder) builder->addFolder(partial);
        (void)platform::flushDirectory(platform::parentFolder(*full));
    }
}

void Installer::installArchive(const InstallationPlan& plan, const PlannedArchive& archive, RunJournal& journal,
                               UninstallerPackageBuilder& builder) {
    // Announced before the archive is opened or changed.
    journal.changingArchive(archive.fullPath);
    GtaIMG2 img;
    img.HoldUndoFor(journal.runId());
    if (!img.Open(archive.fullPath))
        throw Error("Can't install file: the archive cannot be opened", platform::describeError(img.OpenError()));
    img.PrepareForNewFiles(archive.names);
    for (size_t i : archive.files) {
        const PlannedFile& file = plan.files[i];
        report(static_cast<unsigned>(10 + 60 * (i + 1) / plan.files.size()),
               progressText(context_.language, ProgressText::InstallingFile) + file.target.path);
        // A replaced entry is saved into the package first, as a chunk named by its target path. A
        // byte count other than the planned old size means the entry changed, and the step fails.
        if (file.exists) {
            builder.beginChunk(file.target.path);
            uint64_t saved = 0;
            img.ExtractTo(file.entryName, [&](const char* data, size_t size) {
                builder.addBytes(data, size);
                saved += size;
            });
            builder.finishChunk();
            if (saved != file.oldSize) throw Error("An archive entry the installation replaces changed meanwhile");
        }
        Sha1 digest;
        auto source = package_->source(file.entry.source);
        uint64_t nextReport = kReportEvery;
        // Bytes are hashed as AddFrom pulls them from the package source, so the digest covers
        // what was added without a second read.
        img.AddFrom(file.entryName, file.newSize,
                    [&](char* buffer, size_t count) {
                        const size_t n = source(buffer, count);
                        digest.Update(buffer, n);
                        return n;
                    },
                    [&](uint64_t copied) {
                        // At most one report per kReportEvery bytes; max(..., 1) keeps the
                        // division defined for an empty entry.
                        if (copied < nextReport) return;
                        nextReport = copied + kReportEvery;
                        report(static_cast<unsigned>(10 + 60 * (i + copied / std::max<uint64_t>(file.newSize, 1)) /
                                                               plan.files.size()),
                               progressText(context_.language, ProgressText::InstallingFile) + file.target.path);
                    });
        // The entry holds whole sectors: the digest covers what the archive holds.
        const uint64_t padding = *img.EntryBytes(file.entryName) - file.newSize;
        // E.g. if the archive holds 4096 bytes for a 3000-byte file, 1096 zero bytes are hashed
        // after the data.
        const std::vector<char> zeros(static_cast<size_t>(padding), 0);
        digest.Update(zeros.data(), zeros.size());
        builder.addFile(file.target.path, file.exists, digest.Finish());
    }
    // The directory is written once, after all the entries of this archive are added.
    img.WriteDirectory();
    img.Close();
}

void Installer::installLooseFile(const PlannedFile& file, RunJournal& journal, UninstallerPackageBuilder& builder,
                                 unsigned percentage) {
    report(percentage, progressText(context_.language, ProgressText::InstallingFile) + file.target.path);
    createMissingFolders(parentOf(file.target.path), journal, &builder);
    if (file.exists) {
        // An existing file is moved aside rather than overwritten, then copied from its backup
        // into the package, so the original bytes stay on disk for rollBack().
        const std::wstring backup = journal.backupPathFor(file.fullPath);
        journal.movingAside(file.fullPath, backup);
        require(platform::renameReplacing(file.fullPath, backup), "Can't install file");
        builder.beginChunk(file.target.path);
        copyFileInto(backup, builder, file.oldSize);
        builder.finishChunk();
    }
    // Creating with CreateNew needs a free path, which the move aside above made.
    journal.creatingFile(file.fullPath);
    Sha1 digest;
    createFile(file.fullPath, [&](platform::NativeFile& out) {
        // Each piece is written and hashed in one pass; a failed write throws from inside the read
        // callback.
        package_->read(file.entry.source, [&](const char* data, size_t size) {
            require(out.write(data, size), "Can't install file");
            digest.Update(data, size);
        });
    });
    (void)platform::flushDirectory(platform::parentFolder(file.fullPath));
    // The digest covers exactly the bytes written, and it is recorded with whether an original
    // existed.
    builder.addFile(file.target.path, file.exists, digest.Finish());
}

void Installer::editConfigurationFile(const PlannedEdits& edited, RunJournal& journal,
                                      const std::shared_ptr<UninstallerPackageBuilder>& builder, unsigned percentage) {
    report(percentage, progressText(context_.language, ProgressText::PerformingConfiguration) + edited.relative);
    const bool modelChosen = !chosenModel_.empty() && chosenModel_ != kNoSubstitution;
    // With no chosen model the default is passed for both, so the editor is still picked by file
    // name instead of falling back for a missing model.
    SpecConfigFactory factory(gameCode_, utf8(defaultModel_), utf8(modelChosen ? chosenModel_ : defaultModel_));
    // The file is loaded in place; the edits change only memory until it is saved below.
    auto editor = factory.create(edited.fullPath, true);
    for (const ConfigurationLineEdit& edit : edited.edits) {
        // The builder is the recorder, so each change goes into the package; the first edit that
        // finds no line fails the step, and the run is undone.
        if (!editor->applyEdit(searchTypeFromName(edit.searchType), edit.searchString, modifyTypeFromName(edit.actionType),
                               edit.actionString, builder, edited.fullPath, true))
            throw Error("Can't modify the string");
    }
    // The original is moved aside first and an empty file is created exclusively in its place.
    // Only then does the editor open it for writing, so it writes into a file this run just made.
    const std::wstring backup = journal.backupPathFor(edited.fullPath);
    journal.movingAside(edited.fullPath, backup);
    require(platform::renameReplacing(edited.fullPath, backup), "Can't save configuration file");
    journal.creatingFile(edited.fullPath);
    createFile(edited.fullPath, [](platform::NativeFile&) {});
    if (!editor->file().Open(edited.fullPath, FileOpenMode::kWrite))
        throw Error("Can't save configuration file", platform::describeError(editor->file().OpenError()));
    editor->save();
    // Reopened natively only to flush it; an open or flush error fails the step.
    platform::NativeFile saved;
    std::error_code error = saved.open(edited.fullPath, platform::FileMode::ReadWrite);
    if (!error) error = saved.flush();
    require(error, "Can't save configuration file");
}

void Installer::putUninstallerInPlace(const std::wstring& packagePath, RunJournal& journal) {
    // Resolved inside the install folder; the path is kept for finishAfterCommit.
    const auto target = platform::resolveInside(context_.installPath, uninstallerPathFor());
    if (!target) throw Error("Cannot write the uninstaller", platform::describeError(target.error()));
    uninstallerPath_ = *target;
    // Never over an uninstaller that is there: it may hold the only originals.
    auto refuseExisting = [](const std::wstring& path) {
        const auto kind = platform::fileKind(path);
        if (!kind) throw Error("Cannot write the uninstaller", platform::describeError(kind.error()));
        if (*kind != platform::FileKind::None)
            throw Error("An uninstaller of the same name appeared during the installation");
    };
    if (context_.packageSourcePath == context_.executablePath) {
        // The package is the uninstaller: its program image comes first.
        refuseExisting(uninstallerPath_);
        // The check comes before creatingFile, so a refused path is never entered in the journal.
        journal.creatingFile(uninstallerPath_);
        require(platform::renameReplacing(packagePath, uninstallerPath_), "Cannot write the uninstaller");
    } else {
        // The program is copied, the package goes beside it.
        const std::wstring backupPath = uninstallerPath_.substr(0, uninstallerPath_.size() - 3) + L"gsbak";
        refuseExisting(uninstallerPath_);
        refuseExisting(backupPath);
        journal.creatingFile(uninstallerPath_);
        // The running executable is copied in 1 MiB pieces into a file created exclusively at the
        // uninstaller path.
        createFile(uninstallerPath_, [&](platform::NativeFile& out) {
            platform::NativeFile in;
            require(in.open(context_.executablePath, platform::FileMode::Read), "Cannot copy a file");
            std::vector<char> buffer(kPieceSize);
            for (;;) {
                auto n = in.read(buffer.data(), buffer.size());
                if (!n) throw Error("Cannot copy a file", platform::describeError(n.error()));
                if (*n == 0) break;
                require(out.write(buffer.data(), *n), "Cannot copy a file");
            }
        });
        journal.creatingFile(backupPath);
        // The package goes beside it under the .gsbak name.
        require(platform::renameReplacing(packagePath, backupPath), "Cannot write the uninstaller");
    }
    (void)platform::makeExecutable(uninstallerPath_);
    (void)platform::flushDirectory(platform::parentFolder(uninstallerPath_));
}

void Installer::finishAfterCommit(const InstallationPlan& plan) {
    const std::wstring name = fileNameOf(uninstallerPath_);
    const auto entry =
        platform::createMenuEntry(kMenuGroup, name, uninstallerPath_, L"Uninstall " + name);
    // A missing menu entry is only a warning.
    if (!entry) warnings_.push_back("Failed to create directory in start menu: " + platform::describeError(entry.error()));
    // Rebuilding is optional and follows the commit; a failure for one archive becomes a warning,
    // and the next archive is still tried.
    if (!context_.rebuildArchives) return;
    InstallLog::write("REBUILDING ARCHIVES!");
    report(95, progressText(context_.language, ProgressText::RebuildingArchives));
    for (const PlannedArchive& archive : plan.archives) {
        try {
            GtaIMG2 img;
            // Each archive is opened afresh, since installArchive closed its handle.
            if (!img.Open(archive.fullPath)) throw Error("Cannot open the archive", platform::describeError(img.OpenError()));
            img.RebuildInPlace();
        } catch (const Error& error) {
            warnings_.push_back("The archive " + utf8(archive.relative) + " was not rebuilt: " + describeFailure(error));
        } catch (const FileException& error) {
            warnings_.push_back("The archive " + utf8(archive.relative) + " was not rebuilt: " + describeFailure(error));
        }
    }
}

}  // namespace install
