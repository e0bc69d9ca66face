#pragma once
// Runs an operation once with every platform file call failing in turn, the
// way a full disk or a pulled drive would make it fail at any step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <system_error>

#include "errors/application_exception.h"
#include "errors/error.h"
#include "platform/fault_injection.h"
#include "platform/system_error.h"
#include "platform/text_encoding.h"

// The error every injected failure reports.
inline std::error_code injectedDiskFull() { return std::make_error_code(std::errc::no_space_on_device); }

// What a failing run threw: its message and the system's reason beside it.
struct CaughtFailure {
    bool thrown = false;
    std::string text;
};

// `prepare` sets the scene, `operation` runs with the Nth call failing, and
// `verify` judges what is left, told whether the operation threw and what.
// The first run counts the calls; then each call fails once.
inline void failEveryCall(const std::function<void()>& prepare, const std::function<void()>& operation,
                          const std::function<void(const CaughtFailure&)>& verify) {
    prepare();
    uint64_t calls = 0;
    {
        platform::ScopedFault counting(0, {});
        operation();
        calls = platform::faults::callsCounted();
    }
    ASSERT_GT(calls, 0u);
    for (uint64_t n = 1; n <= calls; ++n) {
        SCOPED_TRACE(testing::Message() << "call " << n << " of " << calls << " fails");
        prepare();
        CaughtFailure caught;
        {
            platform::ScopedFault fault(n, injectedDiskFull());
            try {
                operation();
            } catch (const Error& e) {
                caught = {true, describeFailure(e)};
            } catch (const FileException& e) {
                caught = {true, describeFailure(e)};
            } catch (const ApplicationException& e) {
                caught = {true, platform::wideToUtf8Lossy(e.text + L" " + e.info + L" (" + e.reason + L")")};
            }
        }
        try {
            verify(caught);
        } catch (const ApplicationException& e) {
            ADD_FAILURE() << "the state cannot be read back: " << platform::wideToUtf8Lossy(e.name + L" " + e.info);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the state cannot be read back: " << e.what();
        }
        if (testing::Test::HasFatalFailure()) return;
    }
}

// A failure must name the system's reason, here the full disk.
inline void expectNamesTheReason(const CaughtFailure& caught) {
    EXPECT_NE(caught.text.find(platform::describeError(injectedDiskFull())), std::string::npos) << caught.text;
}
