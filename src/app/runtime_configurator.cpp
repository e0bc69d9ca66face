/*
 * Decides whether this process installs or uninstalls, and keeps string flags in a map. To find
 * the role it asks the utilities instance for the package path and sign size, opens the package,
 * decrypts its CFG chunk and parses it as the mod description.
 */
#include "app/runtime_configurator.h"

#include "errors/application_exception.h"
#include "description/xml_data.h"
#include "storage/common_storage.h"

RuntimeConfigurator::RuntimeConfigurator(std::shared_ptr<IApplicationUtilitiesInstance> utilities)
    : utilities_(std::move(utilities)) {}

int32_t RuntimeConfigurator::getRole() {
    // kRoleUnknown means the role has not been computed yet; once it is set, the package is never
    // read again.
    if (role_ != kRoleUnknown) return role_;
    const uint32_t signSize = utilities_->getPackageSignSize();
    CommonStorage package(utilities_->getPackagePath(), signSize);
    XMLData description(package.ReadDecryptedChunk(L"CFG"));
    role_ = description.IsUninstaller() ? kRoleUninstaller : kRoleInstaller;
    return role_;
}

void RuntimeConfigurator::setFlag(const std::wstring& key, const std::wstring& value) { flags_[key] = value; }

bool RuntimeConfigurator::hasFlag(const std::wstring& key) { return flags_.count(key) != 0; }

std::wstring RuntimeConfigurator::getFlag(const std::wstring& key) {
    const auto it = flags_.find(key);
    // A missing key throws instead of returning an empty value, so callers should check hasFlag
    // first when a flag is optional.
    if (it == flags_.end())
        throw ApplicationException(L"RuntimeConfiguratorException", L"RUNTIME_CONFIGURATOR_GET_FLAG_VALUE",
                                   L"Cannot get the flag value", key);
    return it->second;
}
