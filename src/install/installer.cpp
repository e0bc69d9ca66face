/*
 * Implements the Installer's setup side. The constructor pulls the package's configuration chunk
 * and deciphers it. configure then fixes the game, category, target folder and model names from
 * that configuration and the caller's context, and run dispatches to the manual or automatic path.
 * The model names set here (oldName_, newName_) drive substitute, which renames planned files, so
 * configure must come before run or check. Progress always goes to a non-null sink, so reporting
 * never needs a check.
 */
#include "install/installer.h"

#include <rapidxml/rapidxml.hpp>

#include "errors/error.h"
#include "gamedata/model_catalog.h"
#include "gamedata/spec_config_factory.h"
#include "install/install_log.h"
#include "install/installer_configuration.h"
#include "install/model_substitution.h"
#include "install/package_reader.h"
#include "install/run_journal.h"
#include "platform/case_blind_path.h"
#include "platform/file_system.h"
#include "platform/system_error.h"
#include "platform/text_encoding.h"
#include "storage/package_cipher.h"
#include "storage/repacker_storage.h"
#include "storage/whole_chunk_reader.h"

namespace install {

namespace {

std::wstring widen(const std::string& utf8) { return platform::utf8ToWideLossy(utf8); }

// The catalog's model name (column 1 of its line) for a model key.
std::wstring catalogModelName(const std::wstring& key) {
    // Looks the key up in the game's default catalog. An empty line, or one without a comma, gives
    // an empty name, which configure treats as an unknown model. E.g. the line "k, infernus,car"
    // gives "infernus": the name starts after the blanks that follow the first comma and ends at
    // the next comma, space or tab.
    const std::string line = gamedata::defaultLine(gamedata::kGameSanAndreas, key);
    if (line.empty()) return {};
    const size_t first = line.find(',');
    if (first == std::string::npos) return {};
    const size_t start = line.find_first_not_of(" \t", first + 1);
    const size_t end = line.find_first_of(", \t", start);
    return widen(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

}  // namespace

Installer::Installer(const std::wstring& packageSourcePath, uint32_t signSize)
    : package_(std::make_unique<PackageReader>(packageSourcePath, signSize)),
      progress_(std::make_shared<EmptyShowCompletion>()),
      signSize_(signSize),
      oldName_(kNoSubstitution),
      newName_(kNoSubstitution) {
    // The configuration has to be read here, because every getter configure calls goes through
    // configuration_. The chunk is deciphered in place before it is parsed.
    std::vector<char> cfg = ReadWholeChunk(package_->storage(), L"CFG");
    PackageCipher::Decipher(cfg);
    configuration_ = std::make_unique<InstallerConfiguration>(std::move(cfg));
}

Installer::~Installer() = default;

void Installer::setProgress(std::shared_ptr<IShowCompletion> progress) {
    // A null argument installs a silent sink, so report can always call through progress_ without
    // checking.
    progress_ = progress ? std::move(progress) : std::make_shared<EmptyShowCompletion>();
}

void Installer::report(unsigned percentage, const std::wstring& text) { progress_->report(percentage, text); }

void Installer::configure(const InstallationContext& context) {
    context_ = context;
    gameCode_ = configuration_->GetGameType();
    defaultModel_ = widen(configuration_->GetReplaceParameter());
    categoryAlias_ = configuration_->GetCategoryAlias();
    // Any category other than "cars" gets code 0.
    categoryCode_ = categoryAlias_ == "cars" ? 1 : 0;
    chosenModel_ = context.modModel;
    // Manual mode extracts into a subfolder named alias-id. E.g. install path "D:\mods", alias
    // "fast-car" and id "7" give "D:\mods" + separator + "fast-car-7".
    if (context_.manualMode)
        context_.installPath += platform::preferredSeparator() + widen(configuration_->GetModAlias()) + L"-" +
                                widen(configuration_->GetModId());
    // Both names are reset first, so a second configure call never keeps an earlier substitution.
    // They are set only when the configuration names a default model that the catalog knows.
    oldName_ = newName_ = kNoSubstitution;
    if (!defaultModel_.empty() && !catalogModelName(defaultModel_).empty()) {
        oldName_ = catalogModelName(defaultModel_);
        const std::wstring chosenName = catalogModelName(chosenModel_);
        // An unknown chosen model is refused by the check; until then it
        // renames nothing.
        newName_ = chosenName.empty() ? oldName_ : chosenName;
    }
}

std::wstring Installer::substitute(const std::wstring& path) const { return substituteModel(path, oldName_, newName_); }

std::wstring Installer::registryKeyFor(const std::string& modId, const std::wstring& model) {
    std::wstring key = L"Software\\Gearsmithy\\games\\gta-san-andreas\\mods\\" + widen(modId);
    // A model suffix is added only for a real model. E.g. mod id "7" and model "cheetah" end the
    // key with "mods\7-cheetah".
    if (!model.empty() && model != kNoSubstitution) key += L"-" + model;
    return key;
}

std::wstring Installer::uninstallerPathFor() const {
    const std::wstring executableName = fileNameOf(context_.executablePath);
    std::wstring name = L"uninstall-" + executableName;
    // With a chosen model the name becomes e.g. "uninstall-[cheetah]-setup.exe" for executable
    // "setup.exe", so each model of one mod gets its own uninstaller name.
    if (!chosenModel_.empty() && chosenModel_ != kNoSubstitution)
        name = L"uninstall-[" + chosenModel_ + L"]-" + executableName;
    return std::wstring(kUninstallersFolder) + L"\\" + name;
}

bool Installer::run() { return context_.manualMode ? runManual() : runAutomatic(); }

}  // namespace install
