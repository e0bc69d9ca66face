#include "startup/application_duplicate_finder.h"

#include <chrono>
#include <climits>

#include "platform/system_info.h"

namespace {

// What a later copy appends to the first copy's identifier in the section.
constexpr wchar_t kComeForward[] = L" come-forward";
// How often the first copy looks for requests: quick enough for a person.
constexpr auto kListenInterval = std::chrono::milliseconds(150);

// The leading decimal digits as a signed 32-bit number; 0 when there are
// none or they do not fit (a section that is not ours).
int32_t leadingNumber(const std::wstring& text) {
    long long value = 0;
    size_t at = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
        value = value * 10 + (text[at] - L'0');
        if (value > INT32_MAX) return 0;
    }
    return static_cast<int32_t>(value);
}

}  // namespace

std::wstring ApplicationDuplicateFinder::sectionName(const std::wstring& gameAlias) {
    return L"Gearsmithy.ProcessID." + gameAlias;
}

ApplicationDuplicateFinder::ApplicationDuplicateFinder(const std::wstring& sectionName)
    : store_(std::make_unique<NamedSharedMemoryStorage>(sectionName)) {
    if (store_->ExistedBefore()) {
        duplicate_ = true;
        processId_ = leadingNumber(store_->ReadText());
        return;
    }
    processId_ = static_cast<int32_t>(platform::currentProcessId());
    store_->WriteText(std::to_wstring(static_cast<uint32_t>(processId_)));
    listener_ = std::thread([this] { listen(); });
}

ApplicationDuplicateFinder::~ApplicationDuplicateFinder() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    stopping_.notify_all();
    if (listener_.joinable()) listener_.join();
    store_.reset();
}

void ApplicationDuplicateFinder::askFirstCopyToComeForward() {
    store_->WriteText(std::to_wstring(static_cast<uint32_t>(processId_)) + kComeForward);
}

void ApplicationDuplicateFinder::setComeForwardHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void ApplicationDuplicateFinder::listen() {
    const std::wstring plain = std::to_wstring(static_cast<uint32_t>(processId_));
    std::unique_lock lock(mutex_);
    while (!stopping_.wait_for(lock, kListenInterval, [&] { return stop_; })) {
        if (store_->ReadText() == plain) continue;
        store_->WriteText(plain);
        if (!handler_) continue;
        try {
            handler_();
        } catch (...) {
            // A page that cannot come forward is no reason to end the program.
        }
    }
}
