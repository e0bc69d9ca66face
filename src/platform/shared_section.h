#pragma once
// A small block of memory shared under a name by the running processes that
// hold it open. The name lives exactly as long as some process holds it: when
// the last holder closes it, exits or crashes, the next opener creates it anew,
// zero-filled.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class SharedSection {
public:
    enum class Opened {
        CreatedNew,            // nobody held the name; the block is zero-filled
        OpenedExisting,        // another holder had it; its contents are kept
        CannotOpenExisting,    // the name is held but could not be opened or mapped
        CannotCreate,          // the name is free but could not be created or mapped
    };

    SharedSection() = default;
    ~SharedSection();
    SharedSection(const SharedSection&) = delete;
    SharedSection& operator=(const SharedSection&) = delete;

    Opened open(const std::wstring& name, size_t size);
    // The mapped block; null unless open succeeded.
    void* view() const { return view_; }

private:
    void close();

    intptr_t handle_ = -1;
    void* view_ = nullptr;
    size_t size_ = 0;
    std::string path_;  // POSIX: the file that stands in for the name
};

}  // namespace platform
