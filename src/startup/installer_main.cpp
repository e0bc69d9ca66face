// The installer program. Start-up builds its objects in a fixed order, makes
// sure one copy runs per game, hands over to the presenter and releases
// everything in a fixed order again, the single-instance guard last so that
// no second copy writes the same game while this one still runs.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/runtime_configurator.h"
#include "core/logic_facade.h"
#include "core/player_language.h"
#include "core/presenter.h"
#include "errors/application_exception.h"
#include "errors/error_report.h"
#include "install/game_data.h"
#include "platform/console.h"
#include "platform/text_encoding.h"
#include "startup/application_duplicate_finder.h"
#include "startup/command_line.h"
#include "startup/page_view.h"
#include "startup/standard_output_progress.h"

namespace {

// Where an error goes when the page cannot show it: a message box with its
// help link, or in silent runs a line on standard error. Either way in the
// player's language. Keeps the first failure for the exit code.
class ErrorOutlet {
public:
    ErrorOutlet(bool silent, std::optional<std::wstring> language) : silent_(silent), language_(std::move(language)) {}

    void setModId(std::wstring id) { modId_ = std::move(id); }

    void operator()(const ApplicationException& error) {
        std::lock_guard lock(mutex_);
        if (!failure_) failure_ = error.name;
        const auto gameData = GameDataInstance();
        if (!language_) language_ = playerLanguage(*gameData);
        const ApplicationException shown = inLanguage(error, *language_, *gameData);
        if (!silent_) {
            reportError(shown, gameData->gameAlias(), modId_);
            return;
        }
        std::wstring line = L"gearsmithy: " + shown.text;
        if (!shown.info.empty()) line += L": " + shown.info;
        if (!shown.reason.empty()) line += L" (" + shown.reason + L")";
        line += L" [" + shown.name + L"]\n";
        platform::writeStandardError(platform::wideToUtf8Lossy(line));
    }

    int exitCode() {
        std::lock_guard lock(mutex_);
        return failure_ ? exitCodeFor(*failure_) : kExitSuccess;
    }

private:
    std::mutex mutex_;
    bool silent_;
    std::optional<std::wstring> language_;
    std::optional<std::wstring> modId_;
    std::optional<std::wstring> failure_;
};

void setRuntimeFlags(IRuntimeConfigurator& configurator, const CommandLine& line) {
    if (line.installPath) configurator.setFlag(RuntimeFlags::kInstallPath, *line.installPath);
    if (line.model) configurator.setFlag(RuntimeFlags::kModModel, *line.model);
    if (line.language) configurator.setFlag(RuntimeFlags::kLanguage, *line.language);
    if (line.manual) configurator.setFlag(RuntimeFlags::kManualMode, kTrue);
    if (line.rebuildArchives) configurator.setFlag(RuntimeFlags::kRebuildArchives, kTrue);
    if (line.silent) configurator.setFlag(RuntimeFlags::kSilent, kTrue);
}

ApplicationException unexpected(const std::wstring& reason) {
    return ApplicationException(L"StartupException", L"STARTUP_ERROR", L"The installer met an unexpected failure", L"",
                                reason);
}

int runInstaller(const CommandLine& line) {
    ErrorOutlet outlet(line.silent, line.language);
    std::unique_ptr<ApplicationDuplicateFinder> finder;
    std::shared_ptr<RuntimeConfigurator> configurator;
    std::shared_ptr<IUI> view;
    std::unique_ptr<Presenter> presenter;
    const auto fail = [&](const ApplicationException& error) {
        try {
            if (presenter) {
                presenter->handleException(error);
                return;
            }
        } catch (...) {
            // The page could not show it; the outlet still can.
        }
        outlet(error);
    };
    try {
        finder = std::make_unique<ApplicationDuplicateFinder>(
            ApplicationDuplicateFinder::sectionName(GameDataInstance()->gameAlias()));
        if (finder->isDuplicate()) {
            finder->askFirstCopyToComeForward();
            // The first copy's page comes forward; a person needs no box on top.
            if (line.silent)
                outlet(ApplicationException(L"ApplicationDuplicateFinderException", L"APPLICATION_DUPLICATE",
                                            L"Another copy of the installer is running for this game",
                                            std::to_wstring(finder->processId())));
            return kExitAlreadyRunning;
        }
        configurator = std::make_shared<RuntimeConfigurator>();
        setRuntimeFlags(*configurator, line);
        auto facade = std::make_unique<LogicFacade>(configurator);
        outlet.setModId(facade->getModStrings(L"en").id);
        if (line.silent) facade->setProgress(std::make_shared<StandardOutputProgress>());
        presenter = std::make_unique<Presenter>(std::move(facade), configurator,
                                                [&outlet](const ApplicationException& error) { outlet(error); });
        const bool showsPage = configurator->getRole() == kRoleInstaller && !line.silent && !line.manual;
        if (showsPage) {
            view = createPageView(line.noBrowser);
            finder->setComeForwardHandler([view] { view->bringToFront(); });
        }
        presenter->setUI(view);
        presenter->run();
    } catch (const ApplicationException& error) {
        fail(error);
    } catch (const std::exception& error) {
        fail(unexpected(platform::utf8ToWideLossy(error.what())));
    } catch (...) {
        fail(unexpected(L"an unknown failure"));
    }
    // A closed page lets a running installation end first; then the view
    // (and the engine with its threads), the presenter with the facade and
    // the package, and last the guard.
    if (presenter) presenter->waitForInstallation();
    if (finder) finder->setComeForwardHandler(nullptr);
    view.reset();
    presenter.reset();
    configurator.reset();
    finder.reset();
    if (line.silent) return outlet.exitCode();
    return kExitSuccess;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line;
    try {
        line = parseCommandLine(platform::commandLineArguments(argc, argv));
    } catch (const CommandLineError& error) {
        platform::writeStandardError(std::string("gearsmithy: ") + error.what() + "\n" + commandLineUsage());
        return kExitBadArguments;
    }
    if (line.help) {
        const std::string usage = commandLineUsage();
        (void)platform::writeStandardOutput(usage.data(), usage.size());
        return kExitSuccess;
    }
    return runInstaller(line);
}
