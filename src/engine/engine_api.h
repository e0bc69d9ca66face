#pragma once
// The page engine's function table: the only way the program reaches the
// engine. On Windows the engine is a DLL mapped from memory and this table is
// what its one export returns, so everything here is plain C: no C++ types,
// no exceptions and no memory crossing the boundary to be freed on the other
// side.
#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define ENGINE_CALL __stdcall
#else
#define ENGINE_CALL
#endif

extern "C" {

// An engine value. Its contents belong to the engine: make one with
// ValueInit, give it back with ValueClear.
struct EngineValue {
    uint32_t type;
    uint32_t units;
    uint64_t data;
};

// Value types (EngineValue::type).
enum : uint32_t {
    ENGINE_T_UNDEFINED = 0,
    ENGINE_T_NULL = 1,
    ENGINE_T_BOOL = 2,
    ENGINE_T_INT = 3,
    ENGINE_T_FLOAT = 4,
    ENGINE_T_STRING = 5,
    ENGINE_T_ARRAY = 9,
    ENGINE_T_MAP = 10,
    ENGINE_T_BYTES = 12,
};

// Results of the value functions.
enum : uint32_t {
    ENGINE_HV_OK = 0,
    ENGINE_HV_BAD_PARAMETER = 1,
    ENGINE_HV_INCOMPATIBLE_TYPE = 2,
};

// A page window: the page's loopback server, its event stream and the
// browser window showing it.
struct EngineWindow;

// How a window is shown.
enum : uint32_t {
    ENGINE_SHOW_BROWSER = 0,   // an app-mode browser window, else the desktop's "open" of the URL
    ENGINE_SHOW_PRINT_URL = 1, // only the URL, on standard output
    ENGINE_SHOW_NOTHING = 2,   // the caller takes the URL (SciterWindowUrl) and shows it itself
};

// Event groups of the handler's subscription; the page's calls of view.Name()
// arrive as ENGINE_HANDLE_SCRIPTING_METHOD_CALL.
enum : uint32_t {
    ENGINE_HANDLE_SCRIPTING_METHOD_CALL = 0x0400,
    ENGINE_HANDLE_ALL = 0xFFFF,
};

// A call of view.Name(args...) by the page. The handler sets `result` and
// returns nonzero when it handled the call; zero makes the page see an
// unknown function.
struct EngineScriptingCall {
    const char* name;          // UTF-8, as the page wrote it
    const EngineValue* argv;
    uint32_t argc;
    EngineValue result;        // undefined when the handler leaves it
};

typedef int(ENGINE_CALL* EngineEventHandler)(void* tag, void* element, uint32_t group, void* parameters);

// The host callback's notifications.
enum : uint32_t {
    ENGINE_NOTIFY_LOAD_DATA = 1,
};

// The page asks for a resource by the URL it wrote ("template-files:app.css").
// The host answers with SciterDataReady, or by pointing outData at bytes that
// stay valid until the callback returns; it returns 0 in either case.
struct EngineLoadData {
    uint32_t code;             // ENGINE_NOTIFY_LOAD_DATA
    EngineWindow* window;
    const wchar_t* uri;
    const uint8_t* outData;
    uint32_t outDataSize;
};

typedef uint32_t(ENGINE_CALL* EngineHostCallback)(EngineLoadData* notification, void* parameter);

struct EngineFunctionTable {
    uint32_t version;

    // The name of the engine's kind of window.
    const wchar_t*(ENGINE_CALL* SciterClassName)();
    // A window of width x height; null when its server cannot start.
    EngineWindow*(ENGINE_CALL* SciterCreateWindow)(uint32_t show, int width, int height);
    // The window's page address, UTF-8, valid while the window lives.
    const char*(ENGINE_CALL* SciterWindowUrl)(EngineWindow* window);
    int(ENGINE_CALL* SciterWindowAttachEventHandler)(EngineWindow* window, EngineEventHandler handler, void* tag,
                                                     uint32_t subscription);
    int(ENGINE_CALL* SciterSetCallback)(EngineWindow* window, EngineHostCallback callback, void* parameter);
    // Makes these bytes the page; an open page reloads. Zero when refused.
    int(ENGINE_CALL* SciterLoadHtml)(EngineWindow* window, const uint8_t* html, uint32_t size,
                                     const wchar_t* baseUrl);
    // Answers the resource request for `uri` (from inside the host callback),
    // or keeps the bytes for a later request of that URL.
    int(ENGINE_CALL* SciterDataReady)(EngineWindow* window, const wchar_t* uri, const uint8_t* data,
                                      uint32_t size);
    // Calls the page's function `name` ("Native.progress") with these
    // arguments, from any thread. Calls reach the page in the order they were
    // made; a page that connects later, or reconnects, receives them then.
    // `result` (may be null) is set to undefined: the page answers no value.
    int(ENGINE_CALL* SciterCall)(EngineWindow* window, const char* name, uint32_t argc, const EngineValue* argv,
                                 EngineValue* result);
    // Runs the window's message loop on the calling thread: every handler and
    // host callback runs here. Returns when the page's close button is pressed,
    // the browser window is gone (once no work is marked busy), or
    // SciterCloseWindow is called.
    int(ENGINE_CALL* SciterRunLoop)(EngineWindow* window);
    // Ends the message loop; from any thread.
    void(ENGINE_CALL* SciterCloseWindow)(EngineWindow* window);
    // While busy, losing the page does not end the loop.
    void(ENGINE_CALL* SciterSetBusy)(EngineWindow* window, int busy);
    // Nonzero while a page is connected to the window's event stream.
    int(ENGINE_CALL* SciterPageConnected)(EngineWindow* window);
    // Shows the page again the way the window was first shown (a closed
    // browser window opens anew); from any thread.
    void(ENGINE_CALL* SciterShowWindow)(EngineWindow* window);
    // Stops the server, joins the engine's threads and frees the window.
    void(ENGINE_CALL* SciterDestroyWindow)(EngineWindow* window);

    void(ENGINE_CALL* ValueInit)(EngineValue* value);
    uint32_t(ENGINE_CALL* ValueClear)(EngineValue* value);
    uint32_t(ENGINE_CALL* ValueCopy)(EngineValue* destination, const EngineValue* source);
    uint32_t(ENGINE_CALL* ValueIsolate)(EngineValue* value);
    uint32_t(ENGINE_CALL* ValueType)(const EngineValue* value, uint32_t* type, uint32_t* units);
    uint32_t(ENGINE_CALL* ValueStringData)(const EngineValue* value, const wchar_t** chars, uint32_t* length);
    uint32_t(ENGINE_CALL* ValueStringDataSet)(EngineValue* value, const wchar_t* chars, uint32_t length,
                                              uint32_t units);
    uint32_t(ENGINE_CALL* ValueIntData)(const EngineValue* value, int32_t* number);
    // Also makes an empty array or map: number 0 with ENGINE_T_ARRAY or ENGINE_T_MAP.
    uint32_t(ENGINE_CALL* ValueIntDataSet)(EngineValue* value, int32_t number, uint32_t type, uint32_t units);
    uint32_t(ENGINE_CALL* ValueFloatData)(const EngineValue* value, double* number);
    uint32_t(ENGINE_CALL* ValueFloatDataSet)(EngineValue* value, double number, uint32_t type, uint32_t units);
    uint32_t(ENGINE_CALL* ValueBinaryData)(const EngineValue* value, const uint8_t** bytes, uint32_t* size);
    uint32_t(ENGINE_CALL* ValueBinaryDataSet)(EngineValue* value, const uint8_t* bytes, uint32_t size,
                                              uint32_t type, uint32_t units);
    uint32_t(ENGINE_CALL* ValueElementsCount)(const EngineValue* value, int32_t* count);
    uint32_t(ENGINE_CALL* ValueNthElementValue)(const EngineValue* value, int32_t n, EngineValue* element);
    uint32_t(ENGINE_CALL* ValueNthElementValueSet)(EngineValue* value, int32_t n, const EngineValue* element);
    uint32_t(ENGINE_CALL* ValueNthElementKey)(const EngineValue* value, int32_t n, EngineValue* key);
    uint32_t(ENGINE_CALL* ValueGetValueOfKey)(const EngineValue* value, const EngineValue* key, EngineValue* element);
    uint32_t(ENGINE_CALL* ValueSetValueToKey)(EngineValue* value, const EngineValue* key, const EngineValue* element);
    // The value in string form (numbers and booleans as the page writes them).
    uint32_t(ENGINE_CALL* ValueToString)(EngineValue* value);
};

#define ENGINE_API_VERSION 2

// The engine's one export.
typedef const EngineFunctionTable* (*SciterAPIFunction)();

}  // extern "C"
