// The installability check: every reason an installation would fail or harm
// the game is found here, before anything is written.
#include <algorithm>
#include <map>

#include "archives/gta_img2.h"
#include "errors/error.h"
#include "gamedata/model_catalog.h"
#include "gamedata/spec_config_factory.h"
#include "install/installer.h"
#include "install/installer_configuration.h"
#include "install/model_substitution.h"
#include "install/package_reader.h"
#include "install/run_journal.h"
#include "platform/case_blind_path.h"
#include "platform/disk_space.h"
#include "platform/file_system.h"
#include "platform/system_error.h"
#include "platform/text_encoding.h"
#include "storage/file_utilities.h"
#include "storage/repacker_storage.h"
#include "system/registry_utilities.h"

namespace install {

namespace {

// Converts wide text for problem messages, which are UTF-8.
std::string utf8(const std::wstring& text) { return platform::wideToUtf8Lossy(text); }

// Accepts 1 to 64 ASCII letters, digits, '-', '_' and '.', but refuses a string made only of dots.
// So "." and ".." fail while "v1.2" passes; the id later forms part of a registry key.
bool isSafeIdentifier(const std::string& id) {
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.';
    }) && id.find_first_not_of('.') != std::string::npos;
}

// True only when a catalog entry has exactly this name and this category. The category is widened
// byte by byte, which fits ASCII aliases such as "cars".
bool isCatalogModelOf(const std::wstring& model, const std::string& category) {
    const std::wstring wideCategory(category.begin(), category.end());
    for (const gamedata::CatalogEntry& entry : gamedata::modelEntries()) {
        const auto name = entry.find(L"name");
        const auto kind = entry.find(L"category");
        if (name != entry.end() && name->second == model && kind != entry.end() && kind->second == wideCategory)
            return true;
    }
    return false;
}

// The name inside an IMG archive: ASCII, 1 to 23 bytes.
std::optional<std::string> archiveEntryName(const std::wstring& name) {
    // Rejects an empty name, a name longer than kMaxNameLength, and any character outside
    // printable ASCII 0x21 to 0x7E, so blanks and control characters fail. E.g. "abc.dff" passes
    // unchanged.
    if (name.empty() || name.size() > GtaIMG2::kMaxNameLength) return std::nullopt;
    std::string narrow;
    for (wchar_t c : name) {
        if (c <= 0x20 || c >= 0x7F) return std::nullopt;
        narrow += static_cast<char>(c);
    }
    return narrow;
}

// Rounds up to whole mebibytes: 1 byte gives "1 MiB", 1048577 bytes give "2 MiB", and 0 gives "0
// MiB".
std::string mebibytes(uint64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MiB"; }

}  // namespace

// The sum of the package chunk sizes of all planned files.
uint64_t InstallationPlan::newBytes() const {
    uint64_t total = 0;
    for (const PlannedFile& file : files) total += file.newSize;
    return total;
}

// The sum of the bytes the planned files replace; a file that replaces nothing adds 0.
uint64_t InstallationPlan::savedBytes() const {
    uint64_t total = 0;
    for (const PlannedFile& file : files) total += file.oldSize;
    return total;
}

// Collects every problem instead of stopping at the first, and fills the plan as far as it can.
// Steps run in order (settings, files, archives, line edits, sizes) because later steps read what
// earlier ones recorded.
InstallationPlan Installer::check() {
    InstallationPlan plan;
    auto problem = [&](const std::string& text) { plan.problems.push_back(text); };
    const std::wstring& root = context_.installPath;

    if (!platform::isDirectory(root)) problem("The game folder " + utf8(root) + " does not exist");
    if (gameCode_ != 0) problem("The mod is not made for GTA San Andreas");
    if (categoryAlias_ != "cars" && categoryAlias_ != "weapons")
        problem("The mod's category \"" + categoryAlias_ + "\" is neither cars nor weapons");
    const std::string modId = configuration_->GetModId();
    if (!isSafeIdentifier(modId))
        problem("The mod identifier \"" + modId +
                "\" is empty or holds characters other than letters, digits, dots, dashes and underscores");

    const bool modelChosen = !chosenModel_.empty() && chosenModel_ != kNoSubstitution;
    if (modelChosen && !isCatalogModelOf(chosenModel_, categoryAlias_))
        problem("\"" + utf8(chosenModel_) + "\" is not a model this mod can replace");
    // A mod that substitutes a model, that is one whose oldName_ is not kNoSubstitution, must have
    // a model chosen.
    if (!modelChosen && oldName_ != kNoSubstitution) problem("No model was chosen for the mod to replace");

    // The registry lookup runs only for a valid id, so a bad id gives one problem rather than a
    // second one from a malformed key.
    if (isSafeIdentifier(modId)) {
        const std::wstring key = registryKeyFor(modId, modelChosen ? chosenModel_ : L"");
        if (RegistryUtilities::keyExists(key))
            problem("The mod is already installed for this model: uninstall it first");
    }
    // An uninstaller already at this mod's path means an earlier installation is still there. When
    // that path cannot be resolved inside the game folder, this check is skipped.
    if (const auto uninstaller = platform::resolveInside(root, uninstallerPathFor())) {
        const auto kind = platform::fileKind(*uninstaller);
        if (!kind)
            problem("Cannot look for an earlier uninstaller: " + platform::describeError(kind.error()));
        else if (*kind != platform::FileKind::None)
            problem("An uninstaller of this mod for this model is in the game folder: uninstall the mod first");
    }

    // Files.
    std::map<std::wstring, size_t> archiveIndex;
    std::vector<std::wstring> seenTargets;
    for (const ConfigurationFile& entry : configuration_->GetFiles()) {
        PlannedFile file{entry, {}, {}, {}, 0, false, 0};
        try {
            // The path is normalised, the model is substituted, and the result is normalised again
            // so the substituted name obeys the same rules. Any Error becomes a problem and the
            // file is skipped.
            file.target = classify(normaliseInside(substitute(normaliseInside(platform::utf8ToWideLossy(entry.path)))));
        } catch (const Error& error) {
            problem(error.what());
            continue;
        }
        const std::wstring& relative = file.target.path;
        // Targets are compared regardless of letter case because Windows would write both to one
        // file; e.g. "Models\a.dff" and "models\A.DFF" clash.
        if (std::any_of(seenTargets.begin(), seenTargets.end(),
                        [&](const std::wstring& seen) { return samePathIgnoringCase(seen, relative); })) {
            problem("The mod puts two files at " + utf8(relative));
            continue;
        }
        seenTargets.push_back(relative);
        // A missing chunk is reported, but the file stays in the plan with newSize 0.
        const auto chunk = package_->chunkSize(entry.source);
        if (!chunk) problem("The mod package lacks the file " + entry.source);
        file.newSize = chunk.value_or(0);

        if (file.target.inArchive()) {
            const auto name = archiveEntryName(file.target.name);
            if (!name) {
                problem("The archive entry name " + utf8(file.target.name) +
                        " is not 1 to 23 ASCII letters, digits or signs");
                continue;
            }
            file.entryName = *name;
            // Each archive gets one PlannedArchive on first use, and archiveIndex maps its
            // normalised path to that slot so later files join it.
            auto [at, added] = archiveIndex.try_emplace(
                std::wstring(file.target.archive.begin(), file.target.archive.end()), plan.archives.size());
            if (added) {
                PlannedArchive archive{file.target.archive, {}, {}, {}};
                const auto full = platform::resolveInside(root, archive.relative);
                // An archive that cannot be resolved is still added with an empty fullPath, so its
                // files keep their slot and the archive pass skips it.
                if (!full) problem("The archive " + utf8(archive.relative) + " cannot be used: " +
                                   platform::describeError(full.error()));
                else archive.fullPath = *full;
                plan.archives.push_back(std::move(archive));
            }
            PlannedArchive& archive = plan.archives[at->second];
            // files and names grow together, so index i of one matches index i of the other.
            archive.files.push_back(plan.files.size());
            archive.names.push_back(file.entryName);
        } else {
            const auto full = platform::resolveInside(root, relative);
            if (!full) {
                problem("The file " + utf8(relative) + " cannot be used: " + platform::describeError(full.error()));
                continue;
            }
            file.fullPath = *full;
            // Only a regular file counts as replaced; when nothing is there the file is new, and
            // anything else, such as a folder, is a problem.
            const auto kind = platform::fileKind(file.fullPath);
            if (!kind) {
                problem("Cannot look at " + utf8(relative) + ": " + platform::describeError(kind.error()));
            } else if (*kind == platform::FileKind::File) {
                file.exists = true;
                const auto size = platform::fileSize(file.fullPath);
                if (!size) problem("Cannot read " + utf8(relative) + ": " + platform::describeError(size.error()));
                file.oldSize = size.value_or(0);
            } else if (*kind != platform::FileKind::None) {
                problem(utf8(relative) + " is not a plain file");
            }
        }
        plan.files.push_back(std::move(file));
    }

    // Archives: each must open and read as an archive; what it holds decides
    // which entries are replaced.
    for (PlannedArchive& archive : plan.archives) {
        // Archives whose path could not be resolved were reported when they were added.
        if (archive.fullPath.empty()) continue;
        const auto kind = platform::fileKind(archive.fullPath);
        if (!kind || *kind != platform::FileKind::File) {
            problem("The archive " + utf8(archive.relative) + " does not exist or is not a file");
            continue;
        }
        GtaIMG2 img;
        try {
            if (!img.Open(archive.fullPath)) {
                problem("The archive " + utf8(archive.relative) + " cannot be opened for writing: " +
                        platform::describeError(img.OpenError()));
                continue;
            }
            uint64_t growth = 0;
            for (size_t i : archive.files) {
                PlannedFile& file = plan.files[i];
                const auto old = img.EntryBytes(file.entryName);
                // An entry exists only when the archive holds that name, and its byte count
                // becomes the old size that must be saved.
                file.exists = old.has_value();
                file.oldSize = old.value_or(0);
                // Each file adds two sectors of slack; e.g. a 10000-byte file adds 10000 + 2 *
                // kSectorSize.
                growth += file.newSize + 2 * GtaIMG2::kSectorSize;
            }
            // Room for new directory entries may move the first files to the end.
            growth += 64ull * GtaIMG2::kSectorSize * (archive.names.size() / 64 + 1);
            const auto size = platform::fileSize(archive.fullPath);
            // The limit is not checked when the archive size cannot be read; UINT32_MAX is the 4
            // GiB bound named in the message.
            if (size && *size + growth > UINT32_MAX) problem("The archive " + utf8(archive.relative) + " would pass 4 GiB");
        } catch (const Error& error) {
            problem("The archive " + utf8(archive.relative) + " cannot be used: " + describeFailure(error));
        } catch (const FileException& error) {
            problem("The archive " + utf8(archive.relative) + " cannot be used: " + describeFailure(error));
        }
    }

    // Line edits, tried in memory on the files as they are.
    std::map<std::wstring, size_t> editIndex;
    for (const ConfigurationLineEdit& edit : configuration_->GetLineEdits()) {
        std::wstring relative;
        try {
            relative = normaliseInside(platform::utf8ToWideLossy(edit.path));
        } catch (const Error& error) {
            problem(error.what());
            continue;
        }
        // Edits are grouped by lower-cased path, so two spellings of one file share one
        // PlannedEdits, named by the first spelling seen.
        std::wstring key = relative;
        std::transform(key.begin(), key.end(), key.begin(), [](wchar_t c) { return std::towlower(c); });
        auto [at, added] = editIndex.try_emplace(key, plan.editedFiles.size());
        if (added) plan.editedFiles.push_back({relative, {}, {}, 0});
        plan.editedFiles[at->second].edits.push_back(edit);
    }
    const std::string defaultModel = utf8(defaultModel_);
    // With no model chosen, the default model is passed as the chosen one too.
    const std::string chosenModel = modelChosen ? utf8(chosenModel_) : defaultModel;
    for (PlannedEdits& edited : plan.editedFiles) {
        const auto full = platform::resolveInside(root, edited.relative);
        if (!full) {
            problem("The file " + utf8(edited.relative) + " cannot be used: " + platform::describeError(full.error()));
            continue;
        }
        edited.fullPath = *full;
        const auto kind = platform::fileKind(edited.fullPath);
        if (!kind) {
            problem("Cannot look at " + utf8(edited.relative) + ": " + platform::describeError(kind.error()));
            continue;
        }
        if (*kind != platform::FileKind::File) {
            problem("The configuration file " + utf8(edited.relative) + " does not exist");
            continue;
        }
        // A size that cannot be read counts as 0; it only feeds the disk estimate.
        edited.size = platform::fileSize(edited.fullPath).value_or(0);
        try {
            SpecConfigFactory factory(gameCode_, defaultModel, chosenModel);
            auto editor = factory.create(edited.fullPath, true);
            // Each edit is tried on its own: one that matches no line is reported, and the rest
            // still run.
            for (const ConfigurationLineEdit& edit : edited.edits) {
                // An empty search string is refused before applyEdit ever sees it.
                if (edit.searchString.empty()) {
                    problem("A line edit of " + utf8(edited.relative) + " searches for nothing");
                    continue;
                }
                const bool applied =
                    editor->applyEdit(searchTypeFromName(edit.searchType), edit.searchString, modifyTypeFromName(edit.actionType),
                                      edit.actionString, nullptr, edited.fullPath, true);
                if (!applied) problem("No line of " + utf8(edited.relative) + " matches " + edit.searchString);
            }
        } catch (const Error& error) {
            // A throw from one file's editor ends that file's edits only; the other files are
            // still checked.
            problem("Error: " + describeFailure(error) + " (" + utf8(edited.relative) + ")");
        } catch (const FileException& error) {
            problem("Exception: " + describeFailure(error) + " (" + utf8(edited.relative) + ")");
        } catch (const std::exception& error) {
            problem("Exception: " + std::string(error.what()) + " (" + utf8(edited.relative) + ")");
        }
    }

    // Sizes: the uninstall package holds the program image and every byte
    // replaced; the disk must take the new bytes and the saved ones.
    uint64_t image = 0;
    // When the package sits inside the running installer, the uninstaller image is its INS_BASE
    // chunk. Otherwise it is the size of the installer file, or 0 when that size cannot be read.
    if (context_.packageSourcePath == context_.executablePath) {
        const auto base = package_->chunkSize("INS_BASE");
        if (!base) problem("The installer has no program image to make the uninstaller of");
        image = base.value_or(0);
    } else {
        image = platform::fileSize(context_.executablePath).value_or(0);
    }
    // The image plus the saved bytes plus 1 MiB of slack; e.g. a 2 MiB image and 3 MiB saved give
    // 6 MiB.
    const uint64_t packageSize = image + plan.savedBytes() + (1 << 20);
    if (packageSize > UINT32_MAX) problem("The uninstaller would pass 4 GiB");
    // The disk must hold the uninstall package, the new bytes, 64 sectors per archive and the full
    // size of each edited file.
    uint64_t needed = packageSize + plan.newBytes() + 64 * GtaIMG2::kSectorSize * plan.archives.size();
    for (const PlannedEdits& edited : plan.editedFiles) needed += edited.size;
    // Skipped when the free space cannot be read.
    if (const auto free = platform::freeDiskSpace(root); free && *free < needed)
        problem("Not enough free disk space: " + mebibytes(needed) + " needed, " + mebibytes(*free) + " free");
    return plan;
}

}  // namespace install
