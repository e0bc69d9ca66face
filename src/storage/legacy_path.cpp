/*
 * Turns path text into folder paths. collapseDelimiters squeezes doubled separators and drops one
 * trailing separator. BasicPath::Set keeps either that path or the part before its last separator,
 * and NormalizePath also rewrites every separator to the platform's own. A BasicPath must be Set
 * before Get, Exists or Create, each of which throws PathException otherwise. Create builds the
 * folder and any missing parents by recursing upward through parentOf.
 */
#include "storage/legacy_path.h"

#include "errors/error.h"
#include "platform/file_system.h"

namespace {

bool isDelimiter(wchar_t c) { return c == L'\\' || c == L'/'; }

void collapseRepeated(std::wstring& path, const wchar_t* doubled, const wchar_t* single) {
    // The search restarts from the beginning after each replacement, so a run of any length
    // shrinks to one: four backslashes become three, then two, then one.
    for (size_t at; (at = path.find(doubled)) != std::wstring::npos;) path.replace(at, 2, single);
}

// Doubled delimiters become single ones; one trailing delimiter is dropped.
std::wstring collapseDelimiters(std::wstring path) {
    collapseRepeated(path, L"\\\\", L"\\");
    collapseRepeated(path, L"//", L"/");
    if (!path.empty() && isDelimiter(path.back())) path.pop_back();
    return path;
}

// Returns everything before the last separator of either kind, or an empty string when there is
// none, which is where createFolder's recursion stops.
std::wstring parentOf(const std::wstring& path) {
    const size_t at = path.find_last_of(L"\\/");
    return at == std::wstring::npos ? std::wstring() : path.substr(0, at);
}

bool createFolder(const std::wstring& path) {
    if (platform::isDirectory(path)) return true;
    const std::wstring parent = parentOf(path);
    // Parents are made first, from the top down; a failure at any level stops the chain and is
    // reported as false.
    if (!parent.empty() && parent != path && !platform::isDirectory(parent) && !createFolder(parent)) return false;
    return !platform::createDirectory(path);
}

}  // namespace

void BasicPath::Set(const std::wstring& path, int type) {
    const std::wstring collapsed = collapseDelimiters(path);
    if (type == 0) {
        path_ = collapsed;
    } else if (type == 1) {
        // The raw text is checked because collapseDelimiters has already dropped a trailing
        // separator from collapsed.
        if (!path.empty() && isDelimiter(path.back())) throw PathException("File name ends with path delimiter");
        const size_t at = collapsed.find_last_of(L"\\/");
        // A bare name gives an empty folder, "/a.txt" gives the root as the platform's separator,
        // and "d/e/a.txt" gives "d/e".
        if (at == std::wstring::npos)
            path_.clear();
        else if (at == 0)
            path_ = std::wstring(1, platform::preferredSeparator());
        else
            path_ = collapsed.substr(0, at);
    } else {
        throw PathException("Invalid path type");
    }
    // Reached only after a successful branch, so a Set that throws leaves path_ and set_ as they
    // were.
    set_ = true;
}

std::wstring BasicPath::Get() {
    if (!set_) throw PathException("Trying to get path before setting it");
    return path_;
}

bool BasicPath::Exists() {
    if (!set_) throw PathException("Trying to check path for existance before setting it");
    return platform::isDirectory(path_);
}

bool BasicPath::Create() {
    if (!set_) throw PathException("Trying to create before setting it");
    return createFolder(path_);
}

std::wstring NormalizePath(const std::wstring& path) {
    // Example: "a//b\\\\" collapses to "a/b\\", loses its trailing separator to become "a/b", and
    // then gets native separators.
    std::wstring normal = collapseDelimiters(path);
    const wchar_t native = platform::preferredSeparator();
    for (wchar_t& c : normal)
        if (isDelimiter(c)) c = native;
    return normal;
}
