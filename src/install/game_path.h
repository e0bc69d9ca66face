#pragma once
// Paths of a mod description and of an uninstall package are relative to the
// game folder and must stay inside it. They are written the Windows way (either
// separator, any letter case); this is the one place that turns them into a
// canonical relative path and tells whether a target is an entry of an IMG
// archive or a plain file.
#include <string>

namespace install {

// The path with `\` separators, "." dropped and ".." resolved. Fails with an
// Error naming the path when it is empty, absolute (a leading separator, a
// drive letter, a UNC or device prefix), climbs out of the game folder, or has
// a component Windows would take for something else: a device name such as
// CON or NUL (with any extension), a character Windows refuses in a file name,
// or a trailing dot or blank (Windows drops those, so two names would meet).
std::wstring normaliseInside(const std::wstring& relative);

// Where one file of an installation goes.
struct Target {
    std::wstring path;     // normalised, relative to the game folder
    std::wstring archive;  // the IMG archive holding it, normalised; empty for a plain file
    std::wstring name;     // the name inside the archive, or the file name

    bool inArchive() const { return !archive.empty(); }
};

// Classifies a normalised path: its parent is an IMG archive when the parent's
// name ends in ".img", letter case aside.
Target classify(const std::wstring& normalised);

// The folder part of a normalised path ("" for a name at the top).
std::wstring parentOf(const std::wstring& normalised);
// The last component of a path written with either separator.
std::wstring fileNameOf(const std::wstring& path);

// Same path for Windows: equal ignoring ASCII letter case.
bool samePathIgnoringCase(const std::wstring& a, const std::wstring& b);

}  // namespace install
