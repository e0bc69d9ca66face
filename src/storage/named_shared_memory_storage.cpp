/*
 * Keeps a short text in a fixed 256-byte named shared section so that separate processes can
 * exchange it. The constructor opens or creates the section and records whether it already
 * existed. ReadText and WriteText then work through the section's view, storing each UTF-16 code
 * unit as two little-endian bytes, so the layout does not depend on wchar_t's width or the
 * machine's byte order. toUtf16 and fromUtf16 convert between wide strings and those units.
 */
#include "storage/named_shared_memory_storage.h"

#include <algorithm>
#include <cstdint>

#include "errors/application_exception.h"
#include "platform/little_endian.h"

namespace {

using Opened = platform::SharedSection::Opened;

// The section holds UTF-16 whatever the width of wchar_t, so that copies of
// the program built for either platform class read each other.
std::u16string toUtf16(const std::wstring& text) {
    std::u16string out;
    for (wchar_t c : text) {
        const uint32_t cp = static_cast<uint32_t>(c);
        // A code point above the basic plane is split into a surrogate pair: U+1F600 gives 0xD83D
        // followed by 0xDE00.
        if (cp > 0xFFFF) {
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::wstring fromUtf16(const std::u16string& units) {
    // With a 16-bit wchar_t the units are copied unchanged, pairs included; only a 32-bit wchar_t
    // needs pairs joined into one character.
    if constexpr (sizeof(wchar_t) == 2) {
        return std::wstring(units.begin(), units.end());
    } else {
        std::wstring out;
        for (size_t i = 0; i < units.size(); ++i) {
            const uint32_t u = units[i];
            // Only a high surrogate followed directly by a low one is joined; a lone surrogate is
            // kept as a character of its own.
            if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
                out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
                ++i;
            } else {
                out.push_back(static_cast<wchar_t>(u));
            }
        }
        return out;
    }
}

}  // namespace

NamedSharedMemoryStorage::NamedSharedMemoryStorage(std::wstring name) : name_(std::move(name)) {
    const auto opening = section_.open(name_, kSectionSize);
    // existedBefore_ is set only for the two successful outcomes; both failure outcomes throw, so
    // no object is left without a section.
    switch (opening.opened) {
        case Opened::CreatedNew: existedBefore_ = false; break;
        case Opened::OpenedExisting: existedBefore_ = true; break;
        case Opened::CannotOpenExisting:
            throw ApplicationException(L"NamedSharedMemoryException", L"NAMED_SHARED_MEMORY_STORAGE_CREATE",
                                       L"Cannot create a named shared memory", name_, systemReason(opening.error));
        case Opened::CannotCreate:
            throw ApplicationException(L"NamedSharedMemoryException", L"NAMED_SHARED_MEMORY_STORAGE_READ",
                                       L"Cannot read a named shared memory", name_, systemReason(opening.error));
    }
}

std::wstring NamedSharedMemoryStorage::ReadText() {
    const auto* bytes = static_cast<const unsigned char*>(section_.view());
    std::u16string units;
    // Stops at the first zero unit or after all 128 units, so a section filled to the end without
    // a terminator is never read past its end.
    for (size_t i = 0; i < kCodeUnits; ++i) {
        const char16_t u = platform::readLe16(bytes + 2 * i);
        if (u == 0) break;
        units.push_back(u);
    }
    return fromUtf16(units);
}

void NamedSharedMemoryStorage::WriteText(const std::wstring& text) {
    auto* bytes = static_cast<unsigned char*>(section_.view());
    const std::u16string units = toUtf16(text);
    // A text is cut to 127 units, and a terminator is written after them. For example, a 200-unit
    // text writes units 0 to 126 and a zero at unit 127, which occupies bytes 254 and 255.
    const size_t count = std::min(units.size(), kCodeUnits - 1);
    for (size_t i = 0; i <= count; ++i) {
        const char16_t u = i < count ? units[i] : u'\0';
        platform::writeLe16(bytes + 2 * i, u);
    }
}
