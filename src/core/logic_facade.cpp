/*
 * Builds the layers under the presenter in a fixed order. The package storage comes first, from
 * the package path and sign size, then the description from the package's decrypted CFG chunk,
 * then the model over both. In the installer role the constructor also refuses a package for
 * another game or one that fails resource validation. install runs a ProxyInstaller between the
 * pre- and post-install hooks. uninstall first lets go of the package and then runs the
 * uninstaller role.
 */
#include "core/logic_facade.h"

#include "core/hook_calls.h"
#include "errors/application_exception.h"
#include "install/proxy_installer.h"
#include "platform/text_encoding.h"
#include "storage/rc_validator.h"
#include "system/system_utilities.h"

namespace {

// Returns the flag's value when present, otherwise the fallback; uninstall uses it to default the
// language to "en".
std::wstring flagOr(IRuntimeConfigurator& configurator, const std::wstring& key, const std::wstring& otherwise) {
    return configurator.hasFlag(key) ? configurator.getFlag(key) : otherwise;
}

}  // namespace

LogicFacade::LogicFacade(std::shared_ptr<IRuntimeConfigurator> configurator,
                         std::shared_ptr<IApplicationUtilitiesInstance> utilities,
                         std::shared_ptr<IGameData> gameData)
    : configurator_(std::move(configurator)),
      utilities_(std::move(utilities)),
      gameData_(std::move(gameData)),
      progress_(std::make_shared<EmptyShowCompletion>()) {
    const uint32_t signSize = utilities_->getPackageSignSize();
    storage_ = std::make_shared<CommonStorage>(utilities_->getPackagePath(), signSize);
    description_ = std::make_shared<XMLData>(storage_->ReadDecryptedChunk(L"CFG"));
    model_ = std::make_unique<Model>(storage_, description_, gameData_);
    // Roles other than the installer stop here, so neither the game-alias check nor the resource
    // check runs for them.
    if (configurator_->getRole() != kRoleInstaller) return;
    if (gameData_->gameAlias() != description_->GetGameAlias())
        throw ApplicationException(L"LogicFacadeException", L"XML_GAME_INVALID", L"Game aliases are not equal", L"");
    if (!RCValidator().Validate(utilities_->getPackagePath()))
        throw ApplicationException(L"LogicFacadeException", L"GSRC_INVALID", L"The mod resource file was modified", L"");
}

// Releases the model before the description and storage it shares, and all three before gameData_,
// utilities_ and configurator_.
LogicFacade::~LogicFacade() {
    model_.reset();
    description_.reset();
    storage_.reset();
}

std::vector<TemplateLanguage> LogicFacade::getTemplateLanguages() { return model_->getTemplateLanguages(); }
TemplateStrings LogicFacade::getTemplateStrings(std::wstring language) { return model_->getTemplateStrings(language); }
TemplateImages LogicFacade::getTemplateImages() { return model_->getTemplateImages(); }
ModImages LogicFacade::getModImages() { return model_->getModImages(); }
ModStrings LogicFacade::getModStrings(std::wstring language) { return model_->getModStrings(language); }
std::vector<ModModel> LogicFacade::getModModels(std::wstring language) { return model_->getModModels(language); }
InstallSettings LogicFacade::getInstallSettings() { return model_->getInstallSettings(); }

void LogicFacade::setProgress(std::shared_ptr<IShowCompletion> progress) {
    // A null progress is replaced by the empty display.
    progress_ = progress ? std::move(progress) : std::make_shared<EmptyShowCompletion>();
}

bool LogicFacade::install(InstallSettings settings) {
    // The hook's answer is ignored; what it copies back into settings is what the front installs
    // with.
    runHookIfAny(*gameData_, L"PreInstallHook", settings);
    // An empty executablePath_ means the running program's own path.
    const std::wstring executable = executablePath_.empty() ? SystemUtilities::getExecutablePath() : executablePath_;
    ProxyInstaller front(description_, {utilities_->getPackagePath(), utilities_->getPackageSignSize(), executable});
    front.setProgress(progress_);
    // An exception from the front propagates here, so the post-install hook does not run.
    const bool installed = front.install(settings);
    if (const auto hook = optionalHook(*gameData_, L"PostInstallHook")) {
        // The mod's identity goes only to the hook's copy, never to the front.
        InstallSettings recorded = settings;
        recorded.installFlags[L"modID"] = description_->GetModId();
        recorded.installFlags[L"modCategory"] = description_->GetCategoryAlias();
        recorded.installFlags[L"modName"] = description_->GetModName(settings.language);
        // The installation id is narrow and is widened lossily for the flag table.
        recorded.installFlags[L"installationID"] = platform::utf8ToWideLossy(front.installationId());
        HookRecord record = makeHookRecord(recorded);
        hook->run(record);
        copyBack(record, settings);
    }
    return installed;
}

install::UninstallOutcome LogicFacade::uninstall() {
    // The uninstaller deletes its own file, the package, when it ends; an open
    // package would keep it. Nothing is shown from the package after this.
    model_ = std::make_unique<Model>(nullptr, description_, gameData_);
    storage_.reset();
    install::UninstallRoleOptions options;
    options.silent = configurator_->hasFlag(L"Silent");
    // The Language flag, "en" when absent, is narrowed lossily to UTF-8.
    options.language = platform::wideToUtf8Lossy(flagOr(*configurator_, L"Language", L"en"));
    options.runningProgram = true;
    options.progress = progress_;
    const std::wstring executable = executablePath_.empty() ? SystemUtilities::getExecutablePath() : executablePath_;
    return install::runUninstallRole(executable, options);
}
