#pragma once
// What this process is (installer or uninstaller, from the mod description)
// and the runtime flags the start-up and the presenter share.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "app/application_utilities.h"

enum ProcessRole : int32_t { kRoleInstaller = 0, kRoleUninstaller = 1, kRoleUnknown = 2 };

class IRuntimeConfigurator {
public:
    virtual ~IRuntimeConfigurator() = default;
    virtual int32_t getRole() = 0;
    virtual void setFlag(const std::wstring& key, const std::wstring& value) = 0;
    virtual bool hasFlag(const std::wstring& key) = 0;
    // RuntimeConfiguratorException when the flag was never set.
    virtual std::wstring getFlag(const std::wstring& key) = 0;
};

class RuntimeConfigurator : public IRuntimeConfigurator {
public:
    explicit RuntimeConfigurator(std::shared_ptr<IApplicationUtilitiesInstance> utilities = ApplicationUtilities());

    // Read once from the package's description: an "uninstaller" element at
    // its top level makes this process the uninstaller.
    int32_t getRole() override;
    void setFlag(const std::wstring& key, const std::wstring& value) override;
    bool hasFlag(const std::wstring& key) override;
    std::wstring getFlag(const std::wstring& key) override;

private:
    std::shared_ptr<IApplicationUtilitiesInstance> utilities_;
    int32_t role_ = kRoleUnknown;
    std::unordered_map<std::wstring, std::wstring> flags_;
};
