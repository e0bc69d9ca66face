// Manual mode: the mod's files extracted into a folder of their own, with a
// README that says where each file and each line edit belongs. Nothing in
// the game folder changes.
#include <algorithm>

#include "errors/error.h"
#include "gamedata/spec_config_factory.h"
#include "install/game_path.h"
#include "install/install_log.h"
#include "install/installer.h"
#include "install/installer_configuration.h"
#include "install/package_reader.h"
#include "platform/case_blind_path.h"
#include "platform/file_replacement.h"
#include "platform/file_system.h"
#include "platform/system_error.h"
#include "platform/text_encoding.h"

namespace install {

namespace {

std::string utf8(const std::wstring& text) { return platform::wideToUtf8Lossy(text); }

// Creates the folder and its missing parents below `root` (which exists).
void createFolders(const std::wstring& root, const std::wstring& relative) {
    // Walks the relative path one component at a time and creates each prefix in turn:
    // "models\cars" creates "models", then "models\cars". An empty path creates nothing. It throws
    // for any prefix that resolveInside refuses or that createDirectory reports an error for.
    std::wstring partial;
    size_t start = 0;
    // After the last component, end equals the size, so start moves past it and the loop stops.
    while (!relative.empty() && start <= relative.size()) {
        const size_t end = std::min(relative.find(L'\\', start), relative.size());
        partial += (partial.empty() ? L"" : L"\\") + relative.substr(start, end - start);
        start = end + 1;
        const auto full = platform::resolveInside(root, partial);
        if (!full || platform::createDirectory(*full)) throw Error("Can't create a desired folder");
    }
}

// Plain wording of each edit action for the README. The first line below it is the search string
// and the second is the action string.
const char* actionWords(ModifyType type) {
    switch (type) {
        case LINE_REPLACE: return "replace the line found by the first line below with the second line";
        case LINE_ADD_BEFORE: return "insert the second line below before the line found by the first line";
        case LINE_ADD_AFTER: return "insert the second line below after the line found by the first line";
        case LINE_ADD_TOP: return "insert the second line below at the top of the file";
        case LINE_ADD_BOTTOM: return "insert the second line below at the bottom of the file";
        case LINE_DELETE: return "delete the line found by the first line below";
        default: return "change the line found by the first line below";
    }
}

const char* searchWords(SearchType type) {
    switch (type) {
        case SEARCH_LINE_STARTING_WITH: return "the line starting with it";
        case SEARCH_LINE_MATCHING: return "the line equal to it";
        case SEARCH_LINE_CONTAINING: return "the line containing it";
        default: return "the line matching it";
    }
}

}  // namespace

// Creates the extraction folder and copies every configured file into it under its substituted
// relative path. It then applies each line edit to learn its final lines, and last writes
// README.txt listing where the files go and what to change. Any failure throws Error, and files
// already extracted stay in the folder.
bool Installer::runManual() {
    const std::wstring& folder = context_.installPath;  // the extraction folder (configure)
    const std::wstring parent = platform::parentFolder(folder);
    // Only the last folder level is created here; its parent must already exist.
    if (!parent.empty() && !platform::isDirectory(parent)) throw Error("Can't create a desired folder");
    if (platform::createDirectory(folder)) throw Error("Can't create a desired folder");

    const std::vector<ConfigurationFile> files = configuration_->GetFiles();
    std::string readme;
    std::vector<std::wstring> relatives;
    for (size_t i = 0; i < files.size(); ++i) {
        // The path is normalised, renamed for the chosen model and normalised again, so a renamed
        // path is held to the same form.
        const std::wstring relative = normaliseInside(substitute(normaliseInside(platform::utf8ToWideLossy(files[i].path))));
        relatives.push_back(relative);
        // Progress reaches 90 at the last file; e.g. 3 files report 30, 60 and 90.
        report(static_cast<unsigned>(90 * (i + 1) / files.size()),
               progressText(context_.language, ProgressText::ExtractingFile) + relative);
        createFolders(folder, parentOf(relative));
        const auto target = platform::resolveInside(folder, relative);
        if (!target) throw Error("Can't install file", platform::describeError(target.error()));
        platform::FileReplacement output;
        std::error_code error = output.begin(*target);
        if (!error) {
            // The sink cannot return an error, so the first write failure is kept in error and
            // later pieces are skipped. A missing or short chunk throws from read itself.
            package_->read(files[i].source, [&](const char* data, size_t size) {
                if (!error) error = output.file().write(data, size);
            });
        }
        // Commit runs only after a clean begin and every write.
        if (!error) error = output.commit();
        if (error) throw Error("Can't install file", platform::describeError(error));
    }

    for (const std::wstring& relative : relatives) {
        std::wstring extracted = relative;
        // The README names the extracted copy with the platform separator but gives the
        // destination in the package's backslash form.
        std::replace(extracted.begin(), extracted.end(), L'\\', platform::preferredSeparator());
        readme += "Move file " + utf8(folder + platform::preferredSeparator() + extracted) +
                  " from this folder to location " + utf8(relative) + "\r\n";
    }

    const std::string defaultModel = utf8(defaultModel_);
    // The literal is the same unset marker as kNoSubstitution. An unset or empty choice falls back
    // to the default model.
    const bool modelChosen = !chosenModel_.empty() && chosenModel_ != L"NULL_THIS_NAME_NEVER_EXISTS";
    const std::string chosenModel = modelChosen ? utf8(chosenModel_) : defaultModel;
    for (const ConfigurationLineEdit& edit : configuration_->GetLineEdits()) {
        InstallLog::write("Old car: " + defaultModel + " New car: " + chosenModel);
        // Each edit gets its own factory, built with the default and chosen models, and its own
        // editor for the edit's path.
        SpecConfigFactory factory(gameCode_, defaultModel, chosenModel);
        auto editor = factory.create(platform::utf8ToWideLossy(edit.path), false);
        const SearchType search = searchTypeFromName(edit.searchType);
        const ModifyType action = modifyTypeFromName(edit.actionType);
        if (!editor->applyEdit(search, edit.searchString, action, edit.actionString, nullptr,
                               platform::utf8ToWideLossy(edit.path), false))
            throw Error("Can't modify the string");
        readme += "\r\nIn the file " + edit.path + ", " + actionWords(action) + " (the first line finds " +
                  searchWords(search) + "):\r\n";
        // The README quotes the search and action lines as the editor recorded them during
        // applyEdit.
        readme += editor->lastSearch() + "\r\n" + editor->lastAction() + "\r\n";
    }

    // README.txt is written last, through a replacement file, so it appears only once every file
    // and edit has succeeded.
    platform::FileReplacement output;
    std::error_code error = output.begin(folder + platform::preferredSeparator() + L"README.txt");
    if (!error) error = output.file().write(readme.data(), readme.size());
    if (!error) error = output.commit();
    if (error) throw Error("Failed to create README file", platform::describeError(error));
    return true;
}

}  // namespace install
