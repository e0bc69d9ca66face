#pragma once
// A 256-byte named section holding UTF-16 text from its first byte, ended by a
// zero code unit. The section lives while some process holds it, so
// ExistedBefore() tells whether another running process opened it first.
#include <string>

#include "platform/shared_section.h"
#include "storage/i_named_shared_memory_storage.h"

class NamedSharedMemoryStorage : public INamedSharedMemoryStorage {
public:
    static constexpr size_t kSectionSize = 256;
    static constexpr size_t kCodeUnits = kSectionSize / 2;

    // Opens or creates the section at once: NAMED_SHARED_MEMORY_STORAGE_CREATE
    // when an existing one cannot be opened, NAMED_SHARED_MEMORY_STORAGE_READ
    // when a new one cannot be created.
    explicit NamedSharedMemoryStorage(std::wstring name);

    // The text up to the first zero code unit (at most 128 code units).
    std::wstring ReadText() override;
    // Copies the text's code units to the start of the section and ends them
    // with a zero unit, so that a shorter text written over a longer one reads
    // back as written. Texts are cut at 127 code units to keep that terminator.
    void WriteText(const std::wstring& text) override;
    bool ExistedBefore() override { return existedBefore_; }

private:
    std::wstring name_;
    platform::SharedSection section_;
    bool existedBefore_ = false;
};
