#pragma once
// What the page server asks of the window it serves. The server's threads
// call these; the window takes each question to its message-loop thread.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/engine_value.h"

namespace engine {

class PageSite {
public:
    virtual ~PageSite() = default;

    struct Page {
        std::string html;
        uint64_t document;  // which document, so a page of an older one reloads
    };
    // The current page, ready to serve; nullopt when none was loaded.
    virtual std::optional<Page> page() = 0;
    virtual uint64_t document() const = 0;

    struct Resource {
        std::string contentType;
        std::string bytes;
    };
    enum class ResourceState { Found, Missing, NotAnImage };
    // The resource the page names `url` ("template-files:app.css").
    virtual ResourceState resource(const std::string& url, Resource& out) = 0;

    struct CallAnswer {
        bool known = false;  // false: no native function of that name and argument count
        Json value;          // discarded for undefined
    };
    // nullopt when the message loop ended before the call could run.
    virtual std::optional<CallAnswer> call(const std::string& name, const Json& args) = 0;

    // The page's close button.
    virtual void closeRequested() = 0;
    // The page's event stream opened or ended: the page is there or gone.
    virtual void streamOpened() = 0;
    virtual void streamClosed() = 0;
};

}  // namespace engine
