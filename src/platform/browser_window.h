#pragma once
// Showing a local web page as the program's window.
#include <string>

namespace platform {

// Opens `url` in a browser window of width x height without the browser's
// tabs and toolbars (Edge, Chrome or Chromium in app mode, with a private
// profile folder of the program's own); without such a browser, the desktop's
// "open" of the URL. The browser runs with the user's normal rights, never
// with the program's elevation. False when nothing could be started that way.
bool openBrowserWindow(const std::wstring& url, int width, int height);

}  // namespace platform
