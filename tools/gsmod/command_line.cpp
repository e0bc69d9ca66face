/*
 * Helpers shared by the gsmod commands: they take options and switches out of the argument vector,
 * check argument counts and numbers, and turn a mistake in the call into UsageError, which main
 * reports with exit code 2. The commands take their options first, so that expectCount sees only
 * the positional arguments left over. writeOut and printLine send text to standard output and
 * throw with the system's reason when that fails. escaped keeps a value on one line, and
 * writeThroughPartial lets a command fill a helper file that replaces the target only after the
 * callback has returned.
 */
#include "command_line.h"

#include "platform/console.h"
#include "platform/file_replacement.h"
#include "platform/file_system.h"
#include "platform/system_error.h"
#include "platform/text_encoding.h"
#include "storage/repacker_storage.h"

namespace gsmod {

// Only the first exact match counts. The value is whatever follows, even another option, so
// "--room --x" yields "--x". A repeat of the option later in args stays in place, and when the
// name is the last argument, the call throws.
std::optional<std::wstring> takeOption(Args& args, const std::wstring& name) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != name) continue;
        if (i + 1 >= args.size()) throw UsageError(utf8(name) + " needs a value");
        std::wstring value = args[i + 1];
        // Both the name and its value are erased, so later checks see only the remaining
        // arguments.
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
        return value;
    }
    return std::nullopt;
}

// Only the first occurrence is removed, so a repeated switch is left for expectCount to count.
bool takeSwitch(Args& args, const std::wstring& name) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == name) {
            args.erase(args.begin() + static_cast<long>(i));
            return true;
        }
    }
    return false;
}

// Accepts 1 to 10 ASCII digits with no sign or spaces. Ten digits are at most 9999999999, which
// fits in uint64_t, so the loop cannot overflow.
uint32_t parseUnsigned(const std::wstring& text, const std::wstring& what) {
    uint64_t value = 0;
    if (text.empty() || text.size() > 10) throw UsageError(utf8(what) + " must be a number, not \"" + utf8(text) + "\"");
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') throw UsageError(utf8(what) + " must be a number, not \"" + utf8(text) + "\"");
        value = value * 10 + static_cast<uint64_t>(c - L'0');
    }
    // For example, "4294967295" passes and "4294967296" throws here.
    if (value > UINT32_MAX) throw UsageError(utf8(what) + " is too large");
    return static_cast<uint32_t>(value);
}

uint32_t takeSignSize(Args& args) {
    const auto value = takeOption(args, L"--sign-size");
    // Without the option, the size is that of an unsigned file.
    return value ? parseUnsigned(*value, L"--sign-size") : RepackerStorage::kUnsignedSignSize;
}

void expectCount(const Args& args, size_t min, size_t max, const char* usage) {
    // Both bounds are inclusive.
    if (args.size() < min || args.size() > max) throw UsageError(std::string("usage: gsmod ") + usage);
}

// Order matters: begin creates the helper, the helper is closed before write runs, and commit
// happens only if write returned. An exception from write therefore never reaches commit.
void writeThroughPartial(const std::wstring& out, const std::function<void(const std::wstring& partial)>& write) {
    platform::FileReplacement replacement;
    if (auto error = replacement.begin(out))
        throw std::runtime_error("cannot write " + utf8(out) + ": " + platform::describeError(error));
    // The callback opens the helper by its name.
    replacement.closeFile();
    write(replacement.helperPath());
    // Reached only when the callback did not throw.
    if (auto error = replacement.commit())
        throw std::runtime_error("cannot write " + utf8(out) + ": " + platform::describeError(error));
}

std::string escaped(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Only ASCII control bytes are escaped. Bytes of 0x80 and above pass through, so UTF-8
        // text stays readable.
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\\')
            out += "\\\\";
        else if (byte < 0x20 || byte == 0x7F)
            out += std::string("\\x") + digits[byte >> 4] + digits[byte & 15];
        else
            out.push_back(c);
    }
    return out;
}

void writeOut(const void* data, size_t size) {
    if (auto error = platform::writeStandardOutput(data, size))
        throw std::runtime_error("cannot write to standard output: " + platform::describeError(error));
}

void printLine(const std::string& utf8) {
    // The newline is appended first, so each line goes out in a single write.
    const std::string line = utf8 + "\n";
    writeOut(line.data(), line.size());
}

// The conversion is lossy, which makes it suited to messages but not to paths that must
// round-trip.
std::string utf8(const std::wstring& wide) { return platform::wideToUtf8Lossy(wide); }

}  // namespace gsmod
