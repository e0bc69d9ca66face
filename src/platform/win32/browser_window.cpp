/*
 * Opens a page in a bare browser window. A Chromium-based browser found under the usual install
 * folders is started in app mode with a size, a position and a profile folder of its own; when no
 * browser is found, the URL itself is opened. The program is first started through the desktop
 * shell's automation, so it runs with the desktop user's rights. Only when that fails, and this
 * process is not elevated, is it started directly with ShellExecuteW.
 */
#include "platform/browser_window.h"

#include <windows.h>
#include <exdisp.h>
#include <shldisp.h>
#include <shlobj.h>
#include <servprov.h>
#include <shellapi.h>

#include <algorithm>
#include <string>

#include "platform/file_system.h"

// The shell's macro would rename IShellDispatch2's method.
#undef ShellExecute

namespace platform {
namespace {

// Releases the interface it holds when it goes out of scope; out() hands its slot to a call that
// fills it.
template <class T>
struct ComPointer {
    T* p = nullptr;
    ~ComPointer() {
        if (p) p->Release();
    }
    T** out() { return &p; }
    T* operator->() const { return p; }
};

// Runs a program the way the desktop's own shell would: with the rights of
// the desktop's user, not with this (possibly elevated) process's.
bool runThroughDesktopShell(const std::wstring& program, const std::wstring& parameters) {
    // A failed initialization still lets the calls below try, and only a successful one is undone
    // at the end.
    const HRESULT initialized = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool started = false;
    {
        ComPointer<IShellWindows> windows;
        ComPointer<IDispatch> desktop;
        ComPointer<IServiceProvider> provider;
        ComPointer<IShellBrowser> browser;
        ComPointer<IShellView> view;
        ComPointer<IDispatch> background;
        ComPointer<IShellFolderViewDual> folderView;
        ComPointer<IDispatch> application;
        ComPointer<IShellDispatch2> shell;
        VARIANT none;
        VariantInit(&none);
        long window = 0;
        // Each step runs only when the one before succeeded: the desktop's window from the shell
        // window list, its top-level browser, the active view, that view's background object, and
        // from it the shell application. FindWindowSW is checked against S_OK because it reports a
        // window it did not find with S_FALSE, which SUCCEEDED would pass.
        if (SUCCEEDED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                       reinterpret_cast<void**>(windows.out()))) &&
            windows->FindWindowSW(&none, &none, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, desktop.out()) == S_OK &&
            SUCCEEDED(desktop->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(provider.out()))) &&
            SUCCEEDED(provider->QueryService(SID_STopLevelBrowser, IID_IShellBrowser,
                                             reinterpret_cast<void**>(browser.out()))) &&
            SUCCEEDED(browser->QueryActiveShellView(view.out())) &&
            SUCCEEDED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch,
                                          reinterpret_cast<void**>(background.out()))) &&
            SUCCEEDED(background->QueryInterface(IID_IShellFolderViewDual,
                                                 reinterpret_cast<void**>(folderView.out()))) &&
            SUCCEEDED(folderView->get_Application(application.out())) &&
            SUCCEEDED(application->QueryInterface(IID_IShellDispatch2, reinterpret_cast<void**>(shell.out())))) {
            BSTR file = SysAllocString(program.c_str());
            VARIANT arguments, folder, operation, show;
            VariantInit(&arguments);
            arguments.vt = VT_BSTR;
            arguments.bstrVal = SysAllocString(parameters.c_str());
            // The folder and operation variants stay empty, which leaves the working folder and
            // the verb to the shell.
            VariantInit(&folder);
            VariantInit(&operation);
            VariantInit(&show);
            show.vt = VT_I4;
            show.lVal = SW_SHOWNORMAL;
            started = SUCCEEDED(shell->ShellExecute(file, arguments, folder, operation, show));
            // VariantClear frees the argument string; the file name is freed on its own.
            VariantClear(&arguments);
            SysFreeString(file);
        }
    }
    if (SUCCEEDED(initialized)) CoUninitialize();
    return started;
}

bool elevated() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return true;  // unknown: assume the worst
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const bool known = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
    CloseHandle(token);
    // Failing to read the elevation also counts as elevated, which turns off the direct fallback.
    return !known || elevation.TokenIsElevated;
}

std::wstring environment(const wchar_t* name) {
    wchar_t buffer[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(name, buffer, MAX_PATH);
    // A variable that is unset (0) or too long for MAX_PATH (the needed size is returned) yields
    // an empty string.
    return n > 0 && n < MAX_PATH ? std::wstring(buffer, n) : std::wstring();
}

std::wstring findBrowser() {
    static const wchar_t* const kFolders[] = {L"ProgramFiles(x86)", L"ProgramFiles", L"ProgramW6432",
                                              L"LOCALAPPDATA"};
    static const wchar_t* const kPrograms[] = {L"\\Microsoft\\Edge\\Application\\msedge.exe",
                                               L"\\Google\\Chrome\\Application\\chrome.exe",
                                               L"\\Chromium\\Application\\chrome.exe"};
    // Browsers are tried in list order with every folder inside each, so an installed copy of an
    // earlier browser wins over any later one; the first existing file is returned.
    for (const wchar_t* program : kPrograms) {
        for (const wchar_t* folder : kFolders) {
            const std::wstring root = environment(folder);
            if (root.empty()) continue;
            const std::wstring path = root + program;
            if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return path;
        }
    }
    return {};
}

}  // namespace

bool openBrowserWindow(const std::wstring& url, int width, int height) {
    const std::wstring browser = findBrowser();
    const std::wstring profile = temporaryFolder() + L"\\gearsmithy-page-profile";
    // With no browser found the URL becomes the program, so the shell opens it with whatever
    // handles it, and no parameters are passed.
    const std::wstring program = browser.empty() ? url : browser;
    // The same distance from the screen's top and left edge: half the height
    // the window leaves free.
    const int offset = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    // With a 1080-pixel screen and a height of 700 the offset is 190, so the window goes to
    // 190,190; a window taller than the screen gets 0. The profile path is quoted because it may
    // contain spaces.
    const std::wstring parameters =
        browser.empty() ? std::wstring()
                        : L"--app=" + url + L" --window-size=" + std::to_wstring(width) + L"," +
                              std::to_wstring(height) + L" --window-position=" + std::to_wstring(offset) + L"," +
                              std::to_wstring(offset) + L" \"--user-data-dir=" + profile +
                              L"\" --no-first-run --no-default-browser-check";
    if (runThroughDesktopShell(program, parameters)) return true;
    // Without the desktop's shell only a process without elevation may
    // start the browser itself.
    if (elevated()) return false;
    // ShellExecuteW reports success with a value above 32.
    return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", program.c_str(),
                                                   parameters.empty() ? nullptr : parameters.c_str(), nullptr,
                                                   SW_SHOWNORMAL)) > 32;
}

}  // namespace platform
