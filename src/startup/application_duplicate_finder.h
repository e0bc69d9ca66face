#pragma once
// One copy of the program per game. The first copy writes its process
// identifier into a named shared section; a later copy finds the section,
// learns that identifier and asks the first copy, through the same section,
// to bring its page forward. The section goes when the last copy holding it
// ends, however it ends.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "storage/named_shared_memory_storage.h"

class IApplicationDuplicationFinder {
public:
    virtual ~IApplicationDuplicationFinder() = default;
    virtual bool isDuplicate() = 0;
    // The first copy's identifier for a duplicate, this process's otherwise.
    virtual int32_t processId() = 0;
};

class ApplicationDuplicateFinder : public IApplicationDuplicationFinder {
public:
    // The section's name for a game alias.
    static std::wstring sectionName(const std::wstring& gameAlias);

    explicit ApplicationDuplicateFinder(const std::wstring& sectionName);
    // Stops listening and releases the section: from then on another copy may start.
    ~ApplicationDuplicateFinder() override;

    bool isDuplicate() override { return duplicate_; }
    int32_t processId() override { return processId_; }

    // A duplicate's request to the first copy to come forward.
    void askFirstCopyToComeForward();
    // The first copy's answer to such requests, run on a thread of the
    // finder's own; null to stop answering.
    void setComeForwardHandler(std::function<void()> handler);

private:
    void listen();

    std::unique_ptr<NamedSharedMemoryStorage> store_;
    bool duplicate_ = false;
    int32_t processId_ = 0;

    std::mutex mutex_;
    std::condition_variable stopping_;
    bool stop_ = false;
    std::function<void()> handler_;
    std::thread listener_;
};
