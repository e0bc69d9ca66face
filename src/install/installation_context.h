#pragma once
// What one installation needs to know from the user's settings and the
// program around it.
#include <string>

struct InstallationContext {
    std::wstring packageSourcePath;  // the file holding the mod package
    std::wstring installPath;        // the game folder; in manual mode the folder to extract into
    std::wstring executablePath;     // the installer program (its image becomes the uninstaller)
    std::string language;            // "en", "ru", ... for progress texts
    bool manualMode = false;
    bool rebuildArchives = false;
    std::wstring modNameEnglish;
    std::wstring modModel;           // the chosen model; empty when none
};
