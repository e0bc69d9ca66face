/*
 * Defines an error category for Windows error codes and the functions that build codes in it.
 * message asks the system for English text, falling back to "Windows error" and the number. It
 * trims the text and converts it to UTF-8. default_error_condition maps common codes to portable
 * std::errc conditions, so callers can compare against those. The category is one function-local
 * static, so every code from systemError shares the same category object.
 */
#include "platform/system_error.h"

#include <windows.h>

#include "platform/text_encoding.h"

namespace platform {
namespace {

// Windows error codes, with the system's own messages and the portable
// conditions they mean.
class WindowsCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "windows"; }

    // Example: a system text ending in "specified." followed by a carriage return and line feed
    // comes back ending in "specified".
    std::string message(int value) const override {
        wchar_t* text = nullptr;
        const DWORD n = FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
            static_cast<DWORD>(value), MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&text),
            0, nullptr);
        // n counts characters without the terminator. When n is zero, text may still be null,
        // which the LocalFree check allows for.
        std::wstring message = n ? std::wstring(text, n) : L"Windows error " + std::to_wstring(value);
        if (text) LocalFree(text);
        while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.' ||
                                    message.back() == L' '))
            message.pop_back();
        return wideToUtf8Lossy(message);
    }

    std::error_condition default_error_condition(int value) const noexcept override {
        switch (value) {
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
            case ERROR_INVALID_DRIVE:
            case ERROR_BAD_NETPATH:
            case ERROR_BAD_PATHNAME: return std::errc::no_such_file_or_directory;
            case ERROR_FILE_EXISTS:
            case ERROR_ALREADY_EXISTS: return std::errc::file_exists;
            case ERROR_ACCESS_DENIED:
            case ERROR_WRITE_PROTECT: return std::errc::permission_denied;
            case ERROR_SHARING_VIOLATION:
            case ERROR_LOCK_VIOLATION: return std::errc::device_or_resource_busy;
            case ERROR_DISK_FULL:
            case ERROR_HANDLE_DISK_FULL: return std::errc::no_space_on_device;
            case ERROR_DIR_NOT_EMPTY: return std::errc::directory_not_empty;
            case ERROR_NOT_SAME_DEVICE: return std::errc::cross_device_link;
            case ERROR_INVALID_NAME:
            case ERROR_INVALID_PARAMETER:
            case ERROR_NEGATIVE_SEEK: return std::errc::invalid_argument;
            case ERROR_DIRECTORY: return std::errc::not_a_directory;
            case ERROR_NOT_ENOUGH_MEMORY:
            case ERROR_OUTOFMEMORY: return std::errc::not_enough_memory;
            case ERROR_FILENAME_EXCED_RANGE: return std::errc::filename_too_long;
            // Any other code stays in this category as its own condition, so it compares equal
            // only to the same Windows code.
            default: return {value, *this};
        }
    }
};

const WindowsCategory& windowsCategory() {
    // A function-local static is built once, on first use, and C++ makes that first construction
    // safe across threads.
    static const WindowsCategory category;
    return category;
}

}  // namespace

std::error_code lastSystemError() { return systemError(static_cast<int>(GetLastError())); }

std::error_code systemError(int value) { return {value, windowsCategory()}; }

std::string describeError(const std::error_code& error) { return error.message(); }

}  // namespace platform
