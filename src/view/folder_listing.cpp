/*
 * Builds the data for the page's own folder chooser. That is either the starting list (the file
 * system roots plus the home folder) or one absolute folder with its parent and its sorted
 * subfolder names. The helpers trim trailing separators and cut off the last path component, and
 * they accept both '/' and the platform's preferred separator.
 */
#include "view/folder_listing.h"

#include <algorithm>
#include <cwctype>

#include "platform/absolute_path.h"
#include "platform/child_process.h"
#include "platform/file_system.h"
#include "platform/folder_dialog.h"

namespace view {
namespace {

bool isSeparator(wchar_t c) { return c == L'/' || c == platform::preferredSeparator(); }

// "C:\Games\" -> "C:\Games"; a root keeps its separator.
std::wstring withoutTrailingSeparator(std::wstring path) {
    while (path.size() > 1 && isSeparator(path.back()) && !(path.size() == 3 && path[1] == L':')) path.pop_back();
    return path;
}

// Cuts after the last separator: "C:\Games\Mods" gives "C:\Games" and "/home/user" gives "/home".
// A path that ends in a separator (a root after trimming) or has no separator gives empty.
std::wstring parentOf(const std::wstring& path) {
    size_t cut = path.size();
    while (cut > 0 && !isSeparator(path[cut - 1])) --cut;
    if (cut == 0 || cut == path.size()) return {};  // a root, or no separator at all
    std::wstring parent = path.substr(0, cut);
    // "/games" -> "/", "C:\games" -> "C:\"
    if (parent.size() == 1 || (parent.size() == 3 && parent[1] == L':')) return parent;
    // Also drops a run of separators before the last component: "/a//b" gives "/a".
    return withoutTrailingSeparator(parent);
}

std::wstring lowered(const std::wstring& text) {
    std::wstring out = text;
    for (auto& c : out) c = static_cast<wchar_t>(std::towlower(c));
    return out;
}

// HOME is tried before USERPROFILE, and an unset or empty variable falls through to the next one.
// Empty means that neither gave a folder.
std::wstring homeFolder() {
    for (const char* name : {"HOME", "USERPROFILE"})
        if (auto value = platform::environmentVariable(name); value && !value->empty()) return *value;
    return {};
}

}  // namespace

FolderListing listFolders(const std::wstring& requested) {
    FolderListing listing;
    if (requested.empty()) {
        listing.names = platform::fileSystemRoots();
        const std::wstring home = homeFolder();
        // The home folder joins the roots only when it exists as a folder.
        if (!home.empty() && platform::isDirectory(home)) listing.names.push_back(home);
        return listing;
    }
    auto absolute = platform::absolutePath(requested);
    // When the path cannot be made absolute, the request is used as given.
    listing.path = withoutTrailingSeparator(absolute ? *absolute : requested);
    listing.parent = parentOf(listing.path);
    auto entries = platform::listDirectory(listing.path);
    // A failed listing still returns path and parent, so the page can offer the way up.
    if (!entries) {
        listing.readable = false;
        return listing;
    }
    const std::wstring separator(1, platform::preferredSeparator());
    // Roots already end in a separator ("C:\" or "/"), so one is added only for other folders.
    const std::wstring base = isSeparator(listing.path.back()) ? listing.path : listing.path + separator;
    for (auto& name : *entries)
        if (platform::isDirectory(base + name)) listing.names.push_back(std::move(name));
    std::sort(listing.names.begin(), listing.names.end(), [](const std::wstring& a, const std::wstring& b) {
        const bool hiddenA = a.front() == L'.', hiddenB = b.front() == L'.';
        // Returns true only when a is visible and b is hidden, which puts dot-names last.
        if (hiddenA != hiddenB) return hiddenB;
        const auto la = lowered(a), lb = lowered(b);
        // Case-insensitive order first. Names that differ only in case fall back to an exact
        // comparison, so the order is fixed.
        return la != lb ? la < lb : a < b;
    });
    return listing;
}

}  // namespace view
