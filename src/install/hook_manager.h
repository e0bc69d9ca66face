/*
 * Declares the hook registry as an interface and a map-backed implementation that stores shared
 * hooks by name and looks them up by exact, letter-case-sensitive name.
 */
#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "install/i_hook.h"

class IHookManager {
public:
    virtual ~IHookManager() = default;
    virtual void registerHook(const std::wstring& name, std::shared_ptr<IHook> hook) = 0;
    // The hook registered under the name; std::out_of_range for any other name.
    virtual std::shared_ptr<IHook> findHook(const std::wstring& name) = 0;
};

class HookManager : public IHookManager {
public:
    void registerHook(const std::wstring& name, std::shared_ptr<IHook> hook) override;
    std::shared_ptr<IHook> findHook(const std::wstring& name) override;

private:
    // One hook per name, since insert never replaces an existing entry.
    std::unordered_map<std::wstring, std::shared_ptr<IHook>> hooks_;
};
