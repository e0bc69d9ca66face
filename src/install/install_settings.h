#pragma once
// The user's choices as they travel through the program, and the record the
// hooks receive.
#include <string>
#include <unordered_map>
#include <vector>

using InstallFlags = std::unordered_map<std::wstring, std::wstring>;

struct InstallSettings {
    std::wstring installPath;  // the game folder; in manual mode the folder to extract into
    std::wstring language;     // "en", "fr", "de", "es", "pt" or "ru"
    std::wstring modModel;     // the model the mod replaces, as chosen
    InstallFlags installFlags;
};

// A switch is on only when its value is exactly "true".
bool isSwitchOn(const InstallFlags& flags, const std::wstring& key);

inline constexpr wchar_t kTrue[] = L"true";
inline constexpr wchar_t kFalse[] = L"false";

struct TemplateLanguage {
    std::wstring code;
    std::wstring label;
};

// What a hook receives and may change. Only the four settings fields travel
// back to the caller.
struct HookRecord {
    std::wstring installPath;
    std::wstring language;
    std::wstring modModel;
    InstallFlags installFlags;
    std::vector<TemplateLanguage> languages;
    std::unordered_map<std::wstring, std::wstring> extra;
};

HookRecord makeHookRecord(const InstallSettings& settings, std::vector<TemplateLanguage> languages = {});
void copyBack(const HookRecord& record, InstallSettings& settings);
