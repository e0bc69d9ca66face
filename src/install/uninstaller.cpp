/*
 * Reverts one installation from its uninstall package. The constructor opens the package,
 * deciphers and parses its CFG record, turns paths relative and checks that saved copies exist;
 * changesSinceInstallation compares the game folder against recorded digests and written lines;
 * run() performs the revert. Inside run(), configuration lines are reverted first and files
 * second, both newest first, and each move, creation or archive change is told to a RunJournal
 * before it happens, so that rollBack can undo a failed run. After the commit, empty folders, the
 * mod's registry record and the menu entry are removed, and failures there are only kept as
 * warnings.
 */
#include "install/uninstaller.h"

#include <algorithm>
#include <map>

#include "archives/gta_img2.h"
#include "errors/error.h"
#include "gamedata/strings.h"
#include "install/game_data.h"
#include "install/game_path.h"
#include "install/install_log.h"
#include "install/install_settings.h"
#include "install/installer.h"
#include "install/package_reader.h"
#include "install/run_journal.h"
#include "install/uninstall_package_builder.h"
#include "platform/case_blind_path.h"
#include "platform/file_replacement.h"
#include "platform/file_system.h"
#include "platform/menu_entry.h"
#include "platform/native_file.h"
#include "platform/system_error.h"
#include "platform/text_encoding.h"
#include "storage/package_cipher.h"
#include "storage/repacker_storage.h"
#include "storage/sha1.h"
#include "storage/whole_chunk_reader.h"
#include "system/registry_utilities.h"

namespace install {

namespace {

// Files are hashed in 1 MiB pieces, so a large file is never held whole in memory.
constexpr size_t kPieceSize = 1 << 20;

std::string utf8(const std::wstring& text) { return platform::wideToUtf8Lossy(text); }

// Turns a set error_code into an Error carrying the system's description; an empty code passes
// silently.
void require(std::error_code error, const std::string& message) {
    if (error) throw Error(message, platform::describeError(error));
}

// The package of an uninstaller: beside it (".gsbak") when the installer
// copied a bare program, else in the program itself.
std::wstring packageOf(const std::wstring& uninstallerPath) {
    // Drops the last three characters and appends "gsbak": "unins.exe" becomes "unins.gsbak". When
    // no such file exists, the package is the program itself.
    const std::wstring beside = uninstallerPath.substr(0, uninstallerPath.size() - 3) + L"gsbak";
    return platform::exists(beside) ? beside : uninstallerPath;
}

// A folder counts as the game's when it holds any executable listed by the game data, matched
// ignoring case; an empty path or a non-folder never does.
bool holdsTheGame(const std::wstring& folder) {
    if (folder.empty() || !platform::isDirectory(folder)) return false;
    for (const std::wstring& executable : GameDataInstance()->gameExecutables())
        if (platform::fileExistsIgnoringCase(folder, executable)) return true;
    return false;
}

// Reads until a read returns zero bytes; a read error throws rather than giving a digest of part
// of the file. The hex text is what gets compared with UninstallFile::digest.
std::string fileDigest(const std::wstring& path) {
    platform::NativeFile file;
    require(file.open(path, platform::FileMode::Read), "Cannot read " + utf8(path));
    Sha1 sha;
    std::vector<char> buffer(kPieceSize);
    for (;;) {
        auto n = file.read(buffer.data(), buffer.size());
        if (!n) throw Error("Cannot read " + utf8(path), platform::describeError(n.error()));
        if (*n == 0) break;
        sha.Update(buffer.data(), *n);
    }
    return digestText(sha.Finish());
}

// What an uninstallation does to one configuration file, worked out in memory.
struct LineReverts {
    std::wstring relative;
    std::wstring fullPath;
    std::unique_ptr<Strings> strings;
};

// The relative path of a record, for packages of older installers (whose
// paths are absolute under the recorded install path).
std::wstring relativeOf(const UninstallHeader& header, const std::wstring& path) {
    // Format 2 paths are already relative. Older ones are absolute: with root "C:\Game" and path
    // "C:\Game\data\x.dat", the prefix matches ignoring case and "data\x.dat" goes through
    // normaliseInside. The size check requires at least one character after the separator, and any
    // other path is rejected.
    if (header.format >= 2) return path;
    const std::wstring& root = header.installPath;
    if (path.size() > root.size() + 1 && samePathIgnoringCase(path.substr(0, root.size()), root))
        return normaliseInside(path.substr(root.size() + 1));
    throw Error("The uninstall package names a file outside the game folder: " + utf8(path));
}

}  // namespace

Uninstaller::Uninstaller(const std::wstring& uninstallerPath)
    : uninstallerPath_(uninstallerPath),
      packagePath_(packageOf(uninstallerPath)),
      progress_(std::make_shared<EmptyShowCompletion>()) {
    // The CFG chunk is deciphered in place and then parsed; a malformed record throws before any
    // other check.
    package_ = std::make_unique<PackageReader>(packagePath_, RepackerStorage::kUnsignedSignSize);
    std::vector<char> cfg = ReadWholeChunk(package_->storage(), L"CFG");
    PackageCipher::Decipher(cfg);
    record_ = parseUninstallRecord(std::move(cfg));
    // Every replaced file's old bytes must be there before anything changes.
    for (UninstallFile& file : record_.files) {
        file.path = relativeOf(record_.header, file.path);
        if (file.folder) continue;
        // Only format 2 packages are held to this; for an older package with no saved copy, run()
        // deletes the file instead of restoring it.
        if (file.replaced && !package_->chunkSize(utf8(file.path)) && record_.header.format >= 2)
            throw Error("Damaged uninstall package: the saved copy of " + utf8(file.path) + " is missing");
    }
    for (UninstallLine& line : record_.lines) {
        line.path = relativeOf(record_.header, line.path);
        // Format 2 finds a line by the whole written line and older formats by `current`, so the
        // field used for finding must not be empty.
        if (record_.header.format >= 2 ? line.written.empty() : line.current.empty())
            throw Error("Damaged uninstall package: a recorded line is empty");
    }
}

Uninstaller::~Uninstaller() = default;

void Uninstaller::setProgress(std::shared_ptr<IShowCompletion> progress, std::string language) {
    // A null progress becomes an EmptyShowCompletion, so report never needs a null check.
    progress_ = progress ? std::move(progress) : std::make_shared<EmptyShowCompletion>();
    language_ = std::move(language);
}

void Uninstaller::report(unsigned percentage, const std::wstring& text) { progress_->report(percentage, text); }

std::wstring Uninstaller::gameFolder() const {
    // The uninstaller lives in <game>\Gearsmithy uninstallers: a game folder
    // moved with it is found there.
    const std::wstring own = platform::parentFolder(platform::parentFolder(uninstallerPath_));
    // The folder two levels above the program is tried first, so a game folder moved along with
    // its uninstallers is found before the recorded path.
    if (holdsTheGame(own)) return own;
    if (holdsTheGame(record_.header.installPath)) return record_.header.installPath;
    throw Error("The game folder of this mod cannot be found: neither " + utf8(own) + " nor " +
                utf8(record_.header.installPath) + " holds the game");
}

std::vector<std::string> Uninstaller::changesSinceInstallation() {
    std::vector<std::string> changes;
    // Older packages record no digests or whole lines, so nothing is checked and the list stays
    // empty.
    if (record_.header.format < 2) return changes;
    const std::wstring root = gameFolder();
    // Each archive is opened once, keyed by its resolved path, and reused for all of its entries.
    std::map<std::wstring, std::unique_ptr<GtaIMG2>> archives;
    for (const UninstallFile& file : record_.files) {
        if (file.folder) continue;
        const Target target = classify(file.path);
        const std::string shown = utf8(file.path);
        // Archive entries are hashed while being extracted, without writing anything to disk; a
        // missing entry and a digest mismatch give different texts.
        if (target.inArchive()) {
            const auto full = platform::resolveInside(root, target.archive);
            if (!full) throw Error("Cannot use " + utf8(target.archive), platform::describeError(full.error()));
            auto& img = archives[*full];
            if (!img) {
                img = std::make_unique<GtaIMG2>();
                if (!img->Open(*full))
                    throw Error("Cannot open the archive " + utf8(target.archive),
                                platform::describeError(img->OpenError()));
            }
            Sha1 sha;
            const std::string name = utf8(target.name);
            if (!img->ExtractTo(name, [&](const char* data, size_t size) { sha.Update(data, size); }))
                changes.push_back(shown + " is no longer there");
            else if (digestText(sha.Finish()) != file.digest)
                changes.push_back(shown + " was changed after this mod was installed");
        } else {
            const auto full = platform::resolveInside(root, file.path);
            if (!full) throw Error("Cannot use " + shown, platform::describeError(full.error()));
            // Anything other than a regular file, including a failed kind lookup, counts as no
            // longer there.
            const auto kind = platform::fileKind(*full);
            if (!kind || *kind != platform::FileKind::File) changes.push_back(shown + " is no longer there");
            else if (fileDigest(*full) != file.digest) changes.push_back(shown + " was changed after this mod was installed");
        }
    }
    // Lines: reverted in memory, newest first, each found by the whole line
    // the installation wrote.
    std::map<std::wstring, std::unique_ptr<Strings>> files;
    for (auto line = record_.lines.rbegin(); line != record_.lines.rend(); ++line) {
        // Reverts are applied in memory only, so that when a later edit is undone, an earlier edit
        // to the same line can be found as it was written; nothing is saved here.
        auto& strings = files[line->path];
        if (!strings) {
            strings = std::make_unique<Strings>();
            const auto full = platform::resolveInside(root, line->path);
            if (!full) throw Error("Cannot use " + utf8(line->path), platform::describeError(full.error()));
            // A missing file is reported once, and its Strings stays unopened, so the isOpened
            // check below skips its other lines. A failed kind lookup counts as present and leaves
            // the decision to load.
            if (platform::fileKind(*full).value_or(platform::FileKind::File) == platform::FileKind::None) {
                changes.push_back(utf8(line->path) + " is no longer there");
                continue;
            }
            if (!strings->load(*full))
                throw Error("Cannot read " + utf8(line->path), platform::describeError(strings->file().OpenError()));
        }
        if (!strings->isOpened()) continue;
        // A line that no longer matches is reported and its revert skipped, so the older lines of
        // that file are checked against the text without it.
        if (!strings->selectExactLine(line->written)) {
            changes.push_back("the line \"" + line->written + "\" of " + utf8(line->path) +
                              " was changed after this mod was installed");
            continue;
        }
        if (line->added) strings->modify(LINE_DELETE, "");
        else strings->modify(LINE_REPLACE, line->old);
    }
    return changes;
}

void Uninstaller::run() {
    const UninstallHeader& header = record_.header;
    const std::wstring root = gameFolder();
    // A copy kept from an earlier installation of the same mod must not
    // write its old originals over what was installed since.
    if (header.format >= 2 && RegistryUtilities::valueExists(header.registryKey, L"installation") &&
        RegistryUtilities::getStringValue(header.registryKey, L"installation") !=
            platform::utf8ToWideLossy(header.installationId))
        throw Error("This uninstaller belongs to an earlier installation of the mod; use the newest one");

    // An unfinished earlier run in this folder is finished or undone first, so the digests are
    // compared against a settled folder.
    if (RunJournal::recover(root) != RunJournal::Recovery::NothingFound) {
        InstallLog::write("An unfinished run was found and finished or undone");
        report(0, progressText(language_, ProgressText::UnfinishedRunUndone));
    }
    // The check runs even when forced; force only decides whether the changes stop the run, as an
    // Error with the list as its details, or are logged and reverted over.
    const std::vector<std::string> changes = changesSinceInstallation();
    if (!changes.empty()) {
        std::string text;
        for (const std::string& change : changes) text += (text.empty() ? "" : "\n") + change;
        if (!force_)
            throw Error("Files of this mod were changed after it was installed, by another mod or by hand: "
                        "uninstall the mod installed after this one first",
                        text);
        InstallLog::write("Uninstalling by force over these changes:\n" + text);
    }

    // Each line and each non-folder file is one progress step, and max(total, 1) keeps an empty
    // record from dividing by zero. With 3 lines and 5 files, total is 8, and the fourth step
    // reports 100*4/8 = 50.
    const size_t total = record_.lines.size() + static_cast<size_t>(std::count_if(
                                                    record_.files.begin(), record_.files.end(),
                                                    [](const UninstallFile& file) { return !file.folder; }));
    size_t done = 0;
    auto step = [&](ProgressText text, const std::wstring& path) {
        ++done;
        report(static_cast<unsigned>(100 * done / std::max<size_t>(total, 1)), progressText(language_, text) + path);
    };

    RunJournal journal;
    // The journal begins before any change; its run identifier also names the archives' undo data.
    journal.begin(root, RunJournal::newRunId("Cannot make an identifier for the uninstallation"));
    try {
        // Lines first, newest edit first; each file saved once.
        std::vector<std::wstring> order;
        std::map<std::wstring, std::unique_ptr<Strings>> files;
        std::map<std::wstring, std::wstring> fullPaths;
        for (auto line = record_.lines.rbegin(); line != record_.lines.rend(); ++line) {
            InstallLog::write(utf8(line->path) + " :: " + line->written + " ==> " + line->old);
            auto& strings = files[line->path];
            if (!strings) {
                const auto full = platform::resolveInside(root, line->path);
                if (!full) throw Error("Cannot use " + utf8(line->path), platform::describeError(full.error()));
                strings = std::make_unique<Strings>();
                if (!strings->load(*full))
                    throw Error("Can't open file", platform::describeError(strings->file().OpenError()));
                fullPaths[line->path] = *full;
                order.push_back(line->path);
            }
            // A line that is not found is skipped without error here, unlike in the check, and
            // progress still advances.
            const bool found = header.format >= 2 ? strings->selectExactLine(line->written)
                                                  : strings->search(SEARCH_LINE_MATCHING, line->current);
            if (found) {
                if (line->added) strings->modify(LINE_DELETE, "");
                else strings->modify(LINE_REPLACE, line->old);
            }
            step(ProgressText::RestoringConfiguration, line->path);
        }
        // Each edited file is saved once, in the order it was first touched. The original is moved
        // aside to a journal backup, an empty file is created under the journal's watch, Strings
        // writes the reverted text, and the result is flushed; rollBack can then put the backup
        // back.
        for (const std::wstring& relative : order) {
            const std::wstring& full = fullPaths[relative];
            const std::wstring backup = journal.backupPathFor(full);
            journal.movingAside(full, backup);
            require(platform::renameReplacing(full, backup), "Can't save configuration file");
            journal.creatingFile(full);
            {
                // The scope closes the created handle before Strings opens the same path for
                // writing.
                platform::NativeFile created;
                require(created.open(full, platform::FileMode::CreateNew), "Can't save configuration file");
            }
            Strings& strings = *files[relative];
            if (!strings.file().Open(full, FileOpenMode::kWrite))
                throw Error("Can't save configuration file", platform::describeError(strings.file().OpenError()));
            strings.save();
            // The file is reopened only to flush it to disk before the commit.
            platform::NativeFile saved;
            std::error_code error = saved.open(full, platform::FileMode::ReadWrite);
            if (!error) error = saved.flush();
            require(error, "Can't save configuration file");
        }

        // Files, newest first; each archive opened once, under an undo file.
        std::map<std::wstring, std::unique_ptr<GtaIMG2>> archives;
        for (auto file = record_.files.rbegin(); file != record_.files.rend(); ++file) {
            if (file->folder) continue;  // removed after the commit, once emptied
            // classify tells whether the path names an entry inside an archive and, if so, splits
            // it into the archive and the entry name.
            const Target target = classify(file->path);
            const std::string chunk = utf8(file->path);
            step(ProgressText::RestoringFile, file->path);
            if (target.inArchive()) {
                const auto full = platform::resolveInside(root, target.archive);
                if (!full) throw Error("Cannot use " + utf8(target.archive), platform::describeError(full.error()));
                auto& img = archives[*full];
                if (!img) {
                    // The journal learns of the archive before it is opened, and HoldUndoFor ties
                    // the archive's undo data to this run, so rollBack can restore it.
                    journal.changingArchive(*full);
                    img = std::make_unique<GtaIMG2>();
                    img->HoldUndoFor(journal.runId());
                    if (!img->Open(*full))
                        throw Error("Cannot open the archive " + utf8(target.archive),
                                    platform::describeError(img->OpenError()));
                }
                const std::string name = utf8(target.name);
                // An entry the installation added is deleted; an entry already gone is ignored.
                if (!file->replaced) {
                    if (img->HasFile(name)) img->DeleteFile(name);
                    continue;
                }
                const auto size = package_->chunkSize(chunk);
                if (!size) {
                    // An older package without the copy: the Part's rule deletes the file.
                    if (img->HasFile(name)) img->DeleteFile(name);
                    continue;
                }
                // After a rebuild the directory may have no free slot.
                if (!img->HasFile(name)) img->PrepareForNewFiles({name});
                // The saved bytes stream from the package chunk of the same name, padded to a
                // whole sector.
                img->AddFrom(name, *size, package_->source(chunk), {}, GtaIMG2::EndPadding::ToSector);
                continue;
            }
            const auto full = platform::resolveInside(root, file->path);
            if (!full) throw Error("Cannot use " + chunk, platform::describeError(full.error()));
            // An existing file is always moved aside first. For a file the installation added,
            // this is the whole revert, and rollBack can bring the file back.
            if (platform::fileKind(*full).value_or(platform::FileKind::None) == platform::FileKind::File) {
                const std::wstring backup = journal.backupPathFor(*full);
                journal.movingAside(*full, backup);
                require(platform::renameReplacing(*full, backup), "Cannot restore " + chunk);
            }
            // Added files, and replaced files with no saved copy, stop after the move aside, which
            // leaves no file there.
            if (!file->replaced || !package_->chunkSize(chunk)) continue;
            journal.creatingFile(*full);
            platform::NativeFile out;
            require(out.open(*full, platform::FileMode::CreateNew), "Cannot restore " + chunk);
            package_->read(chunk, [&](const char* data, size_t size) { require(out.write(data, size), "Cannot restore " + chunk); });
            require(out.flush(), "Cannot restore " + chunk);
        }
        // Directories are written and archives closed before the commit; clearing the map releases
        // them.
        for (auto& [path, img] : archives) {
            img->WriteDirectory();
            img->Close();
        }
        archives.clear();
        // The commit's warning text is kept rather than thrown, because the changes are already
        // done.
        const std::string warning = journal.commit();
        if (!warning.empty()) warnings_.push_back(warning);
    } catch (...) {
        report(100, progressText(language_, ProgressText::RollingBack));
        try {
            journal.rollBack();
        } catch (const Error& error) {
            InstallLog::write("Undoing the uninstallation failed: " + describeFailure(error));
        } catch (const FileException& error) {
            InstallLog::write("Undoing the uninstallation failed: " + describeFailure(error));
        }
        throw;
    }

    // Folders the installation created go when nothing else is in them.
    for (auto file = record_.files.rbegin(); file != record_.files.rend(); ++file) {
        // Runs after the commit, newest first, so a folder created after its parent is visited
        // before that parent.
        if (!file->folder) continue;
        const auto full = platform::resolveInside(root, file->path);
        if (!full) continue;
        const auto entries = platform::listDirectory(*full);
        // A folder that is not empty, or cannot be listed, is left alone; a nonzero result from
        // removeDirectory becomes a warning.
        if (entries && entries->empty() && platform::removeDirectory(*full))
            warnings_.push_back("The folder " + utf8(file->path) + " could not be removed");
    }
    // The mod's record goes through the hook every uninstallation runs.
    try {
        HookRecord hook;
        // The hook receives the mod's identifier and model as flags; any std::exception it throws
        // is only a warning, since the files are already reverted.
        hook.installFlags = {{L"modID", platform::utf8ToWideLossy(header.modId)},
                             {L"model", platform::utf8ToWideLossy(header.model)}};
        GameDataInstance()->findHook(L"PostUninstallHook")->run(hook);
    } catch (const std::exception&) {
        warnings_.push_back("The mod's record could not be removed from the registry");
    }
    // The entry path comes from the installer's menu group and the uninstaller's file name; a path
    // that cannot be built and a failed removal give the same warning.
    const auto entry = platform::menuEntryPath(Installer::kMenuGroup, fileNameOf(uninstallerPath_));
    if (!entry || platform::removeMenuEntry(*entry))
        warnings_.push_back("The uninstaller's menu entry could not be removed");
    report(100, progressText(language_, ProgressText::UninstallationFinished));
}

// Releases the package reader; nothing may read the package after this.
void Uninstaller::closePackage() { package_.reset(); }

void Uninstaller::removeOwnFiles() {
    // The package is open for reading, which keeps it from being deleted.
    package_.reset();
    // The program is removed first, and a separate package only if that succeeded; the first error
    // becomes a single warning.
    std::error_code error = platform::removeFile(uninstallerPath_);
    if (!error && packagePath_ != uninstallerPath_) error = platform::removeFile(packagePath_);
    if (error) warnings_.push_back("The uninstaller could not remove itself: " + platform::describeError(error));
    const std::wstring folder = platform::parentFolder(uninstallerPath_);
    const auto entries = platform::listDirectory(folder);
    // The folder goes only when nothing is left in it, and a failure to remove it is ignored.
    if (entries && entries->empty()) (void)platform::removeDirectory(folder);
}

}  // namespace install
