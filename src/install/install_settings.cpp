#include "install/install_settings.h"

bool isSwitchOn(const InstallFlags& flags, const std::wstring& key) {
    const auto it = flags.find(key);
    return it != flags.end() && it->second == kTrue;
}

HookRecord makeHookRecord(const InstallSettings& settings, std::vector<TemplateLanguage> languages) {
    return HookRecord{settings.installPath, settings.language, settings.modModel, settings.installFlags,
                      std::move(languages), {}};
}

void copyBack(const HookRecord& record, InstallSettings& settings) {
    settings.installPath = record.installPath;
    settings.language = record.language;
    settings.modModel = record.modModel;
    settings.installFlags = record.installFlags;
}
