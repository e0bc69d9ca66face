#pragma once
// The eight hooks. They keep the user's choices and the record of installed
// mods in the current user's registry:
//   Software\Gearsmithy                              language
//   Software\Gearsmithy\games\gta-san-andreas        install_path, manual_mode
//   ...\gta-san-andreas\mods\<mod id>[-<model>]      id, category, timestamp, path, model, name
#include "install/i_hook.h"

namespace Hooks {

inline constexpr wchar_t kSettingsKey[] = L"Software\\Gearsmithy";
inline constexpr wchar_t kGameKey[] = L"Software\\Gearsmithy\\games\\gta-san-andreas";
inline constexpr wchar_t kModsKey[] = L"Software\\Gearsmithy\\games\\gta-san-andreas\\mods";

// The registry key of one installed mod: its id, then "-" and the model when
// one is set.
std::wstring modKey(const InstallFlags& flags, const std::wstring& model);

}  // namespace Hooks

// Builds the first settings of a run from the locale and the registry.
class FormatInstallSettingsHook : public IHook {
public:
    bool run(HookRecord& record) override;
};

// Remembers the language the user picked.
class OnChangeLanguageHook : public IHook {
public:
    bool run(HookRecord& record) override;
};

// Whether the install path is acceptable: any existing folder in manual mode,
// otherwise a folder holding a game executable.
class OnChangeInstallPathHook : public IHook {
public:
    bool run(HookRecord& record) override;
};

class ValidateInstallSettingsHook : public IHook {
public:
    bool run(HookRecord& record) override;
};

// Remembers the install path and the manual-mode choice.
class PreInstallHook : public IHook {
public:
    bool run(HookRecord& record) override;
};

// Records an installed mod (not in manual mode).
class PostInstallHook : public IHook {
public:
    bool run(HookRecord& record) override;
};

// Forgets an uninstalled mod.
class PostUninstallHook : public IHook {
public:
    bool run(HookRecord& record) override;
};

// True while one of the game's executables is running.
class CheckGameRunningHook : public IHook {
public:
    bool run(HookRecord& record) override;
};
