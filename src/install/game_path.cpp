/*
 * Turns a relative path from a package into a checked, backslash-joined path that stays inside the
 * game folder. It refuses any path whose components Windows would reject or open as a device.
 * classify expects normaliseInside's output and splits it into a file name and, when the parent
 * folder ends in ".img", that folder as an archive. All case folding here is ASCII only.
 */
#include "install/game_path.h"

#include <algorithm>
#include <array>
#include <vector>

#include "errors/error.h"
#include "platform/text_encoding.h"

namespace install {

namespace {

// Only A to Z are lowered, so accented letters still compare by case.
wchar_t lowerAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

std::wstring lowerAscii(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return lowerAscii(c); });
    return text;
}

[[noreturn]] void refuse(const std::wstring& path, const char* why) {
    throw Error(std::string("The path ") + platform::wideToUtf8Lossy(path) + " " + why);
}

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Names Windows opens as devices in any folder, whatever follows the first dot.
bool isDeviceName(const std::wstring& component) {
    static const std::array<const wchar_t*, 6> kFixed = {L"con", L"prn", L"aux", L"nul", L"conin$", L"conout$"};
    // Only the part before the first dot counts, so "NUL.txt" gives the stem "nul" and is refused.
    const std::wstring stem = lowerAscii(component.substr(0, component.find(L'.')));
    if (std::find_if(kFixed.begin(), kFixed.end(), [&](const wchar_t* name) { return stem == name; }) != kFixed.end())
        return true;
    // COM1 to COM9 and LPT1 to LPT9, also with the superscript digits.
    if (stem.size() == 4 && (stem.starts_with(L"com") || stem.starts_with(L"lpt"))) {
        const wchar_t digit = stem[3];
        return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
    }
    return false;
}

bool hasRefusedCharacter(const std::wstring& component) {
    return std::any_of(component.begin(), component.end(), [](wchar_t c) {
        return c < 0x20 || c == L'<' || c == L'>' || c == L':' || c == L'"' || c == L'|' || c == L'?' || c == L'*';
    });
}

}  // namespace

std::wstring normaliseInside(const std::wstring& relative) {
    if (relative.empty()) refuse(relative, "is empty");
    if (isSeparator(relative[0])) refuse(relative, "is absolute, not inside the game folder");
    if (relative.size() >= 2 && relative[1] == L':') refuse(relative, "names a drive, not a place inside the game folder");

    std::vector<std::wstring> components;
    size_t start = 0;
    // Using <= lets the text after the last separator be read as a component. A trailing separator
    // only adds an empty component, which is skipped, so "a//b/" gives the components a and b.
    while (start <= relative.size()) {
        size_t end = start;
        while (end < relative.size() && !isSeparator(relative[end])) ++end;
        const std::wstring component = relative.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == L".") continue;
        if (component == L"..") {
            // For "a/../../b", the second ".." finds the list empty and is refused.
            if (components.empty()) refuse(relative, "leaves the game folder");
            components.pop_back();
            continue;
        }
        if (hasRefusedCharacter(component)) refuse(relative, "holds a character Windows does not allow in a file name");
        // Windows drops trailing dots and blanks, so such a name would not open the file it names.
        if (component.back() == L'.' || component.back() == L' ')
            refuse(relative, "has a name ending in a dot or a blank");
        if (isDeviceName(component)) refuse(relative, "names a device, not a file");
        components.push_back(component);
    }
    // For example, "a/.." and "./" end up with no components.
    if (components.empty()) refuse(relative, "names the game folder itself, not a file in it");

    std::wstring normalised;
    for (const std::wstring& component : components) {
        // "Data/./x.dat" becomes "Data\x.dat".
        if (!normalised.empty()) normalised += L'\\';
        normalised += component;
    }
    return normalised;
}

std::wstring parentOf(const std::wstring& normalised) {
    const size_t at = normalised.find_last_of(L"\\/");
    return at == std::wstring::npos ? std::wstring() : normalised.substr(0, at);
}

std::wstring fileNameOf(const std::wstring& path) {
    const size_t at = path.find_last_of(L"\\/");
    return at == std::wstring::npos ? path : path.substr(at + 1);
}

Target classify(const std::wstring& normalised) {
    Target target{normalised, {}, fileNameOf(normalised)};
    const std::wstring parent = parentOf(normalised);
    // For "models\gta3.img\car.dff", the parent "models\gta3.img" ends in ".img", so it becomes
    // the archive and the file name is "car.dff". A parent shorter than four characters never
    // matches.
    if (parent.size() >= 4 && lowerAscii(parent.substr(parent.size() - 4)) == L".img") target.archive = parent;
    return target;
}

bool samePathIgnoringCase(const std::wstring& a, const std::wstring& b) { return lowerAscii(a) == lowerAscii(b); }

}  // namespace install
