/*
 * Resolves a relative path under a root the way a case-blind Windows lookup would. Each component
 * is tried by its exact name first, then by upper-case comparison with the folder's sorted
 * listing. Once a component is missing, the rest are appended as given, since nothing below it can
 * be listed. Any symbolic link met on the way must resolve inside the root's real path, and ".."
 * is refused outright, so the result cannot lead outside the root.
 */
#include "platform/case_blind_path.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/file_system.h"
#include "platform/posix/name_case.h"
#include "platform/posix/posix_path.h"
#include "platform/system_error.h"

namespace platform {
namespace {

// Splits on either separator and drops empty and "." parts: "a\\./b/" gives {a, b}.
std::vector<std::wstring> componentsOf(const std::wstring& relative) {
    std::vector<std::wstring> components;
    std::wstring current;
    // The extra "/" flushes the last component.
    for (wchar_t c : relative + L"/") {
        if (c != L'\\' && c != L'/') {
            current.push_back(c);
            continue;
        }
        if (!current.empty() && current != L".") components.push_back(current);
        current.clear();
    }
    return components;
}

// The real path of what `path` names, links followed; empty when some part
// of it cannot be found.
std::string realPath(const std::string& path) {
    // realpath with a null buffer allocates its result, which unique_ptr frees.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

bool liesInside(const std::string& path, const std::string& folder) {
    if (path == folder) return true;
    // The trailing "/" keeps "/data/gamex" from counting as inside "/data/game"; a root of "/"
    // already ends in one.
    const std::string prefix = folder == "/" ? folder : folder + "/";
    return path.compare(0, prefix.size(), prefix) == 0;
}

// The entry of `folder` that Windows would open for `name`; empty when there
// is none.
Result<std::wstring> entryFor(const std::wstring& folder, const std::wstring& name) {
    struct stat st {};
    // lstat matches the name itself, so a link counts as present even when it points nowhere.
    if (::lstat(posix::nativePath(folder + L"/" + name).c_str(), &st) == 0) return name;
    // Errors other than absence, such as a denied permission, are passed on.
    if (errno != ENOENT) return lastSystemError();
    auto entries = listDirectory(folder);
    if (!entries) {
        // A missing folder, or a file in a folder's place, means no entry rather than an error.
        if (entries.error() == std::errc::no_such_file_or_directory || entries.error() == std::errc::not_a_directory)
            return std::wstring();
        return entries.error();
    }
    std::vector<std::wstring>& names = *entries;
    // Sorting makes the choice repeatable when several names differ only in case: the first in
    // sort order wins.
    std::sort(names.begin(), names.end());
    const std::wstring wanted = posix::upperCase(name);
    for (const auto& entry : names)
        if (posix::upperCase(entry) == wanted) return entry;
    return std::wstring();
}

}  // namespace

Result<std::wstring> resolveInside(const std::wstring& root, const std::wstring& relative) {
    const std::vector<std::wstring> components = componentsOf(relative);
    // ".." is refused before any lookup, so no component can step above the root.
    if (std::find(components.begin(), components.end(), L"..") != components.end())
        return std::make_error_code(std::errc::invalid_argument);
    std::string realRoot;
    std::wstring path = root;
    while (path.size() > 1 && (path.back() == L'/' || path.back() == L'\\')) path.pop_back();
    bool missing = false;
    for (const auto& component : components) {
        if (missing) {
            path += L"/" + component;
            continue;
        }
        const auto entry = entryFor(path, component);
        if (!entry) return entry.error();
        missing = entry->empty();
        path += L"/" + (missing ? component : *entry);
        if (missing) continue;
        struct stat st {};
        const std::string native = posix::nativePath(path);
        if (::lstat(native.c_str(), &st) != 0) return lastSystemError();
        if (!S_ISLNK(st.st_mode)) continue;
        // The root's real path is worked out only once, when the first link is met.
        if (realRoot.empty()) realRoot = realPath(posix::nativePath(root));
        const std::string target = realPath(native);
        // A link whose target cannot be resolved is refused too, not only one that leads outside.
        if (realRoot.empty() || target.empty() || !liesInside(target, realRoot))
            return std::make_error_code(std::errc::operation_not_permitted);
    }
    return path;
}

}  // namespace platform
