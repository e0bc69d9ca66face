#pragma once
// Progress of an installation or uninstallation: a percentage and a text in
// the player's language, sent to whoever shows it (the page, gsmod's terminal).
#include <string>

class IShowCompletion {
public:
    virtual ~IShowCompletion() = default;
    virtual void report(unsigned percentage, const std::wstring& text) = 0;
};

// Shows nothing.
class EmptyShowCompletion : public IShowCompletion {
public:
    void report(unsigned, const std::wstring&) override {}
};

// The texts of progress reports. The first five keep their historic numbers.
enum class ProgressText {
    InstallingFile = 0,
    PerformingConfiguration = 1,
    InstallationFinished = 2,
    InstallationStarting = 3,
    RebuildingArchives = 4,
    PreparingArchives,
    WritingUninstaller,
    CheckFailed,
    RollingBack,
    UnfinishedRunUndone,
    ExtractingFile,
    RestoringFile,
    RestoringConfiguration,
    UninstallationFinished,
};

// The text in the language of that code ("en", "ru", "pt", "es", "de", "fr");
// English for any other code.
std::wstring progressText(const std::string& language, ProgressText text);
