#pragma once
// An entry of the desktop's program menu that starts a program: on Windows a
// shell link in the user's Start-menu programs folder, elsewhere a desktop
// entry file in the user's applications folder
// ($XDG_DATA_HOME/applications, by default ~/.local/share/applications),
// which the desktop menus list.
#include <string>
#include <system_error>

#include "platform/result.h"

namespace platform {

// Creates (or replaces) the entry `name` in the menu group `group` (its
// levels separated by `\`, as "Gearsmithy\GTA San Andreas"), starting
// `target`, described by `description`; the path of the entry written.
// Windows: <Start-menu programs>\<group>\<name>.lnk, the group's folders
// created as needed. POSIX: the group has no folder of its own; the file is
// applications/gearsmithy-<group and name>.desktop, its name made of ASCII
// letters, digits, '-', '_' and '.', its menu name `description`; it is
// written whole or not at all.
[[nodiscard]] Result<std::wstring> createMenuEntry(const std::wstring& group, const std::wstring& name,
                                                   const std::wstring& target, const std::wstring& description);

// Where createMenuEntry puts the entry `name` of `group` (whether or not it
// exists), so that whoever removes it later needs only the two names.
[[nodiscard]] Result<std::wstring> menuEntryPath(const std::wstring& group, const std::wstring& name);
// Removes an entry that createMenuEntry made; an entry that is not there is
// success. On Windows the group's folders go too once they are empty.
[[nodiscard]] std::error_code removeMenuEntry(const std::wstring& entryPath);

}  // namespace platform
