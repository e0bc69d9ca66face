// Stands in for the Start-menu shell link: a desktop entry file, which the
// freedesktop menus of Linux desktops show.
#include "platform/menu_entry.h"

#include <cstdlib>

#include "platform/file_replacement.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"

namespace platform {
namespace {

Result<std::wstring> applicationsFolder() {
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return utf8ToWideLossy(data) + L"/applications";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return utf8ToWideLossy(home) + L"/.local/share/applications";
    return std::make_error_code(std::errc::no_such_file_or_directory);
}

// A desktop file identifier: lower-case ASCII letters, digits, '-', '_' and
// '.'; other letters by their code, so names in other alphabets stay apart.
std::wstring identifierOf(const std::wstring& text) {
    std::wstring id;
    for (wchar_t c : text) {
        if ((c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'_' || c == L'.')
            id.push_back(c);
        else if (c >= L'A' && c <= L'Z')
            id.push_back(static_cast<wchar_t>(c - L'A' + L'a'));
        else if (c == L' ' || c == L'-' || c == L'\\' || c == L'/') {
            if (!id.empty() && id.back() != L'-') id.push_back(L'-');
        } else {
            static const wchar_t digits[] = L"0123456789abcdef";
            std::wstring code;
            for (auto value = static_cast<unsigned long>(c); value; value >>= 4) code.insert(code.begin(), digits[value & 15]);
            id += L"_" + code + L"_";
        }
    }
    while (!id.empty() && id.back() == L'-') id.pop_back();
    return id;
}

// A value of type string: backslash, line breaks and tabs escaped.
std::string escapedValue(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

// One argument of Exec: in double quotes with '"', '`', '$' and '\' escaped
// by a backslash, '%' doubled; the string escapes come on top.
std::string execArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted.push_back('\\');
        if (c == '%') quoted.push_back('%');
        quoted.push_back(c);
    }
    return escapedValue(quoted + "\"");
}

}  // namespace

Result<std::wstring> menuEntryPath(const std::wstring& group, const std::wstring& name) {
    const auto folder = applicationsFolder();
    if (!folder) return folder.error();
    std::wstring id = identifierOf(group + L"-" + name);
    if (id.rfind(L"gearsmithy-", 0) != 0) id = L"gearsmithy-" + id;
    return *folder + L"/" + id + L".desktop";
}

Result<std::wstring> createMenuEntry(const std::wstring& group, const std::wstring& name, const std::wstring& target,
                                     const std::wstring& description) {
    const auto folder = applicationsFolder();
    if (!folder) return folder.error();
    // The folder and the ones above it, as the desktop would create them.
    for (size_t at = folder->find(L'/', 1); at != std::wstring::npos; at = folder->find(L'/', at + 1))
        if (auto error = createDirectory(folder->substr(0, at))) return error;
    if (auto error = createDirectory(*folder)) return error;

    const auto entry = menuEntryPath(group, name);
    if (!entry) return entry.error();
    const std::wstring path = *entry;
    const std::string text = "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=" + escapedValue(wideToUtf8Lossy(description.empty() ? name : description)) + "\n"
                             "Exec=" + execArgument(wideToUtf8Lossy(target)) + "\n"
                             "Terminal=false\n"
                             "Categories=Game;\n";
    FileReplacement replacement;
    if (auto error = replacement.begin(path)) return error;
    if (auto error = replacement.file().write(text.data(), text.size())) return error;
    if (auto error = replacement.commit()) return error;
    return path;
}

std::error_code removeMenuEntry(const std::wstring& entryPath) {
    if (auto error = removeFile(entryPath)) return error;
    // The entry is gone; the flush only hastens that to the disk.
    (void)flushDirectory(parentFolder(entryPath));
    return {};
}

}  // namespace platform
