/*
 * Renames only a prefix of the path's last component, so "data/infernus_wheels.txd" becomes
 * "data/cheetah_wheels.txd" while folder names stay untouched.
 */
#include "install/model_substitution.h"

std::wstring substituteModel(const std::wstring& path, const std::wstring& oldName, const std::wstring& newName) {
    if (oldName == kNoSubstitution || newName == kNoSubstitution || oldName == newName) return path;
    const size_t separator = path.find_last_of(L"\\/");
    const size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
    if (path.compare(nameStart, oldName.size(), oldName) != 0) return path;
    return path.substr(0, nameStart) + newName + path.substr(nameStart + oldName.size());
}
