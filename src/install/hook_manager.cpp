/*
 * Keeps hooks in a map by name; registering a name already taken leaves the first hook in place.
 */
#include "install/hook_manager.h"

void HookManager::registerHook(const std::wstring& name, std::shared_ptr<IHook> hook) {
    hooks_.insert({name, std::move(hook)});
}

std::shared_ptr<IHook> HookManager::findHook(const std::wstring& name) { return hooks_.at(name); }
