#pragma once
// Argument helpers shared by the gsmod commands.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace gsmod {

using Args = std::vector<std::wstring>;

// A mistake in how the command was called; main prints it with the usage.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Removes "--name VALUE" from args and returns VALUE.
std::optional<std::wstring> takeOption(Args& args, const std::wstring& name);
// Removes a "--name" switch from args; true when it was there.
bool takeSwitch(Args& args, const std::wstring& name);
uint32_t parseUnsigned(const std::wstring& text, const std::wstring& what);
// The sign size given with --sign-size, or that of an unsigned file.
uint32_t takeSignSize(Args& args);
void expectCount(const Args& args, size_t min, size_t max, const char* usage);

// Writes `out` through a helper file beside it, created exclusively under an
// unpredictable name: `write` fills the helper, which replaces `out` durably
// only when all went well, so a failure leaves `out` as it was.
void writeThroughPartial(const std::wstring& out, const std::function<void(const std::wstring& partial)>& write);

// Bytes to standard output; a failure throws with the system's reason.
void writeOut(const void* data, size_t size);
void printLine(const std::string& utf8);
// A value shown on one line: line breaks, tabs, other control characters and
// the backslash itself escaped ("\n", "\t", "\x01", "\\").
std::string escaped(const std::string& text);
std::string utf8(const std::wstring& wide);

}  // namespace gsmod
