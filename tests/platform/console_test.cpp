// The command line a program reads is the one its parent gave, argument for
// argument, whatever the arguments hold.
#include "platform/console.h"

#include <gtest/gtest.h>

#include "platform/child_process.h"
#include "platform/system_info.h"
#include "platform/text_encoding.h"
#include "support/child_roles.h"
#include "support/temp_folder.h"

namespace {

// Splits the file at NUL bytes, one argument per terminated piece; bytes after the last NUL are
// dropped.
std::vector<std::wstring> echoed(const std::vector<char>& bytes) {
    std::vector<std::wstring> arguments;
    std::string current;
    for (char c : bytes) {
        if (c != '\0') {
            current.push_back(c);
            continue;
        }
        arguments.push_back(platform::utf8ToWideLossy(current));
        current.clear();
    }
    return arguments;
}

TEST(Console, ArgumentsArriveAsTheParentGaveThem) {
    // The cases probe command-line quoting: empty arguments, embedded quotes, backslashes before
    // quotes and at the end, non-ASCII text, and arguments that look like options.
    const std::vector<std::wstring> cases[] = {
        {L"plain"},
        {L"two words", L"tab\there"},
        {L""},
        {L"a", L"", L"b"},
        {L"say \"hi\"", L"\"", L"\"\""},
        {L"C:\\Games\\GTA San Andreas\\", L"\\\\server\\share", L"ends with backslash\\"},
        {L"back\\\"quote", L"\\\\\"", L"trailing\\\\"},
        {L"\u0430\u0434\u043C\u0438\u0440\u0430\u043B", L"\u00AB\u0438\u0433\u0440\u0430\u00BB with space"},
        {L"--child=exit", L"-o", L"/slash/path"},
    };
    TempFolder folder;
    const std::wstring out = folder.file(L"arguments");
    for (const auto& arguments : cases) {
        // The output file comes first so the child knows where to write; only the arguments after
        // it are compared.
        std::vector<std::wstring> all{out};
        all.insert(all.end(), arguments.begin(), arguments.end());
        platform::ChildProcess child;
        ASSERT_FALSE(child.start(*platform::executablePath(), childArguments(L"echo-arguments", all)));
        ASSERT_EQ(exitCodeOf(child), 0);
        EXPECT_EQ(echoed(readWholeFile(out)), arguments) << platform::wideToUtf8Lossy(arguments.front());
    }
}

}  // namespace
