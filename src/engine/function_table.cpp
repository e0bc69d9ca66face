/*
 * Fills a C function table whose entries each turn an opaque window pointer back into a PageWindow
 * and forward the call to it. Each entry first checks the pointer by dynamic_cast and answers 0,
 * nullptr or nothing when it is not a page window. The entries that build strings, JSON or windows
 * run inside guarded, so an exception becomes that entry's failure value. functionTable builds the
 * table on its first call and hands out the same pointer afterwards.
 */
#include "engine/function_table.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "engine/engine_window.h"
#include "platform/text_encoding.h"

namespace engine {
namespace {

// Nothing may leave the table as an exception: the caller is C.
template <class F>
auto guarded(F&& f, decltype(f()) failure) noexcept -> decltype(f()) {
    // The failure value has f's own return type, so each caller passes one that fits: 0 for ints,
    // nullptr for pointers.
    try {
        return f();
    } catch (...) {
        return failure;
    }
}

// dynamic_cast yields null both for a null pointer and for a window of another class, which is the
// test every entry makes.
PageWindow* windowOf(EngineWindow* window) { return dynamic_cast<PageWindow*>(window); }

const wchar_t* ENGINE_CALL className() { return L"GearsmithyPageWindow"; }

EngineWindow* ENGINE_CALL createWindow(uint32_t show, int width, int height) {
    return guarded(
        [&]() -> EngineWindow* {
            // The unique_ptr deletes the window if start reports an error or throws; release hands
            // ownership to the caller, who gives it back through destroyWindow.
            auto window = std::make_unique<PageWindow>(show, width, height);
            if (window->start()) return nullptr;
            return window.release();
        },
        nullptr);
}

const char* ENGINE_CALL windowUrl(EngineWindow* window) {
    auto* page = windowOf(window);
    return page ? page->url().c_str() : nullptr;
}

int ENGINE_CALL attachEventHandler(EngineWindow* window, EngineEventHandler handler, void* tag,
                                   uint32_t subscription) {
    auto* page = windowOf(window);
    if (!page) return 0;
    page->attachHandler(handler, tag, subscription);
    return 1;
}

int ENGINE_CALL setCallback(EngineWindow* window, EngineHostCallback callback, void* parameter) {
    auto* page = windowOf(window);
    if (!page) return 0;
    page->setCallback(callback, parameter);
    return 1;
}

// The trailing wide-string argument is accepted and ignored.
int ENGINE_CALL loadHtml(EngineWindow* window, const uint8_t* html, uint32_t size, const wchar_t*) {
    auto* page = windowOf(window);
    if (!page || !html) return 0;
    return guarded([&] { return page->loadHtml(std::string(reinterpret_cast<const char*>(html), size)) ? 1 : 0; },
                   0);
}

int ENGINE_CALL dataReady(EngineWindow* window, const wchar_t* uri, const uint8_t* data, uint32_t size) {
    auto* page = windowOf(window);
    // A null data pointer is accepted only together with size 0, meaning empty data.
    if (!page || !uri || (!data && size)) return 0;
    return guarded(
        [&] {
            const auto url = platform::wideToUtf8(uri);
            // A URI that does not convert to UTF-8 fails the call with 0.
            if (!url) return 0;
            page->dataReady(*url, std::string(reinterpret_cast<const char*>(data), size));
            return 1;
        },
        0);
}

int ENGINE_CALL callPage(EngineWindow* window, const char* name, uint32_t argc, const EngineValue* argv,
                         EngineValue* result) {
    auto* page = windowOf(window);
    // Cleared before any check, so result holds a cleared value whatever the outcome; nothing
    // below writes into it.
    if (result) clearValue(*result);
    if (!page || !name || (argc && !argv)) return 0;
    return guarded(
        [&] {
            Json args = Json::array();
            // The arguments become one JSON array in their order, so two values give [a, b].
            for (uint32_t i = 0; i < argc; ++i) args.push_back(valueToJson(argv[i]));
            page->callPage(name, args);
            return 1;
        },
        0);
}

int ENGINE_CALL runLoop(EngineWindow* window) {
    auto* page = windowOf(window);
    if (!page) return 0;
    return guarded([&] { return page->runLoop() ? 1 : 0; }, 0);
}

void ENGINE_CALL closeWindow(EngineWindow* window) {
    if (auto* page = windowOf(window)) page->close();
}

void ENGINE_CALL setBusy(EngineWindow* window, int busy) {
    if (auto* page = windowOf(window)) page->setBusy(busy != 0);
}

int ENGINE_CALL pageConnected(EngineWindow* window) {
    auto* page = windowOf(window);
    return page && page->pageConnected() ? 1 : 0;
}

void ENGINE_CALL showWindow(EngineWindow* window) {
    // guarded needs a return value, so the lambda returns a dummy 0.
    if (auto* page = windowOf(window)) guarded([&] { page->showAgain(); return 0; }, 0);
}

// Deleting the null that windowOf gives for a foreign pointer does nothing.
void ENGINE_CALL destroyWindow(EngineWindow* window) { delete windowOf(window); }

EngineFunctionTable makeTable() {
    // Value-initialized, so any entry not set here or by fillValueFunctions stays null.
    EngineFunctionTable table{};
    table.version = ENGINE_API_VERSION;
    table.SciterClassName = className;
    table.SciterCreateWindow = createWindow;
    table.SciterWindowUrl = windowUrl;
    table.SciterWindowAttachEventHandler = attachEventHandler;
    table.SciterSetCallback = setCallback;
    table.SciterLoadHtml = loadHtml;
    table.SciterDataReady = dataReady;
    table.SciterCall = callPage;
    table.SciterRunLoop = runLoop;
    table.SciterCloseWindow = closeWindow;
    table.SciterSetBusy = setBusy;
    table.SciterPageConnected = pageConnected;
    table.SciterShowWindow = showWindow;
    table.SciterDestroyWindow = destroyWindow;
    fillValueFunctions(table);
    return table;
}

}  // namespace

const EngineFunctionTable* functionTable() {
    // A function-local static is built once on first use, with thread-safe initialization, and
    // stays valid for the life of the program.
    static const EngineFunctionTable table = makeTable();
    return &table;
}

}  // namespace engine
