// The engine DLL of this build mapped from memory: its window and threads run
// and end, the module is freed, and the program goes on throwing and catching
// C++ exceptions as before.
#include <gtest/gtest.h>
#include <httplib.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "engine/engine_api.h"
#include "loader/module_image.h"
#include "loader/recording_hooks.h"
#include "loader/system_hooks.h"
#include "platform/module_memory.h"

namespace {

// Used by announceThread, whose callback has no user pointer. It is set while the engine module is
// mapped and cleared before the module is freed, so notifications only reach a live module.
loader::ModuleImage* engineModule = nullptr;
void announceThread(bool started) { loader::notifyThread(engineModule, started); }

// Answers the page's "Twice" with twice its number, on the loop thread.
int ENGINE_CALL twice(void* tag, void*, uint32_t group, void* parameters) {
    // Only a scripting call named "Twice" with exactly one argument is answered. Every other event
    // and method returns 0.
    if (group != ENGINE_HANDLE_SCRIPTING_METHOD_CALL) return 0;
    auto* call = static_cast<EngineScriptingCall*>(parameters);
    if (std::string(call->name) != "Twice" || call->argc != 1) return 0;
    // The tag is the function table given when the handler was attached. The const_cast there only
    // fits it into the void* tag.
    const auto& api = *static_cast<const EngineFunctionTable*>(tag);
    int32_t n = 0;
    api.ValueIntData(&call->argv[0], &n);
    api.ValueIntDataSet(&call->result, 2 * n, ENGINE_T_INT, 0);
    return 1;
}

// Kept out of line so that the throw happens in a separate frame, which must be unwound after the
// engine module is freed.
[[gnu::noinline]] void throwAfterFree(int n) {
    if (n > 0) throw std::runtime_error("thrown after the engine was freed");
}

TEST(EngineDll, FreedAfterItsWindowRanTheProgramStillCatchesExceptions) {
    const auto dll = readDll(GS_ENGINE_DLL);
    ASSERT_FALSE(dll.empty());
    loader::LoadError error;
    auto* module = loader::mapModuleImage(dll.data(), dll.size(), loader::systemHooks(), error);
    ASSERT_NE(module, nullptr) << static_cast<uint32_t>(error);
    engineModule = module;
    // Threads starting and ending while the engine runs are reported to the mapped module through
    // announceThread.
    platform::setThreadNotification(announceThread);
    const auto exported = loader::findModuleExport(module, "SciterAPI", error);
    ASSERT_NE(exported, 0u);
    const auto& api = *reinterpret_cast<SciterAPIFunction>(exported)();

    EngineWindow* window = api.SciterCreateWindow(ENGINE_SHOW_NOTHING, 1000, 600);
    ASSERT_NE(window, nullptr);
    api.SciterWindowAttachEventHandler(window, twice, const_cast<EngineFunctionTable*>(&api), ENGINE_HANDLE_ALL);
    const std::string page = "<html><head></head><body></body></html>";
    ASSERT_TRUE(api.SciterLoadHtml(window, reinterpret_cast<const uint8_t*>(page.data()),
                                   static_cast<uint32_t>(page.size()), L""));
    const std::string url = api.SciterWindowUrl(window);
    // The message loop runs on its own thread until the window closes. The HTTP request below is
    // answered in the meantime.
    std::thread loop([&] { api.SciterRunLoop(window); });

    // One call through the engine's server threads and back.
    const size_t hostEnd = url.find('/', 7);
    httplib::Client client(url.substr(0, hostEnd));
    auto answer = client.Post(url.substr(hostEnd) + "call", R"({"name":"Twice","args":[21]})", "application/json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, R"({"value":42})");

    // Teardown runs in this order: close, join the loop, destroy the window, stop notifications,
    // then free the module. Freeing earlier would leave the loop thread and the notification hook
    // pointing into unmapped code.
    api.SciterCloseWindow(window);
    loop.join();
    api.SciterDestroyWindow(window);
    platform::setThreadNotification(nullptr);
    engineModule = nullptr;
    loader::freeModule(module);

    // After the free, an exception thrown and caught in the test program itself must still arrive
    // with its message intact.
    bool caught = false;
    try {
        throwAfterFree(1);
    } catch (const std::runtime_error& e) {
        caught = std::string(e.what()) == "thrown after the engine was freed";
    }
    EXPECT_TRUE(caught);
}

}  // namespace
