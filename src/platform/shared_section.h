#pragma once
// A small block of memory shared under a name by the running processes that
// hold it open. The name lives exactly as long as some process holds it: when
// the last holder closes it, exits or crashes, the next opener creates it anew,
// zero-filled.
// Names are those of Windows's object namespace: letter case counts, a leading
// "Local\" names this session's namespace, where plain names live too, any
// other backslash fails with no_such_file_or_directory, and an empty name
// gives a block of the opener's own.
#include <cstddef>
#include <memory>
#include <string>
#include <system_error>

namespace platform {

class SharedSection {
public:
    enum class Opened {
        CreatedNew,          // nobody held the name; the block is zero-filled
        OpenedExisting,      // another holder had it; its contents are kept
        CannotOpenExisting,  // the name is held but could not be opened or mapped
        CannotCreate,        // the name is free but could not be created or mapped
    };
    // What open found, and for the two failures the system's reason.
    struct Opening {
        Opened opened;
        std::error_code error;
    };

    SharedSection();
    ~SharedSection();
    SharedSection(const SharedSection&) = delete;
    SharedSection& operator=(const SharedSection&) = delete;

    // A held block smaller than `size` bytes cannot be opened:
    // CannotOpenExisting with permission_denied, as Windows refuses a view
    // larger than its section.
    [[nodiscard]] Opening open(const std::wstring& name, size_t size);
    // The mapped block; null unless open succeeded.
    void* view() const;

private:
    void close();

    struct State;  // the platform's handle, mapping and what else it needs
    std::unique_ptr<State> state_;
};

}  // namespace platform
