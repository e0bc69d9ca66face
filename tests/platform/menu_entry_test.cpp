// Menu entries: created where the desktop's menu finds them, starting exactly
// the program given, and removed without a trace.
#include "platform/menu_entry.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/child_process.h"
#include "platform/file_system.h"
#include "platform/secure_random.h"
#include "platform/text_encoding.h"
#include "support/temp_folder.h"

namespace {

// Chooses the platform from the separator the file-system layer prefers, so one test body can
// check either a desktop entry or a shell link.
bool onWindows() { return platform::preferredSeparator() == L'\\'; }

// Sets an environment variable for one scope and puts back what was there
// (an unset variable comes back empty, which the code reads as unset).
class VariableOverride {
public:
    // The old value is read before the new one is set, so the destructor can put it back; a true
    // result from setEnvironmentVariable is recorded as a failure.
    VariableOverride(const char* name, const std::wstring& value)
        : name_(name), previous_(platform::environmentVariable(name)) {
        if (platform::setEnvironmentVariable(name_, value)) ADD_FAILURE() << "cannot set " << name_;
    }
    ~VariableOverride() { (void)platform::setEnvironmentVariable(name_, previous_.value_or(L"")); }
    VariableOverride(const VariableOverride&) = delete;
    VariableOverride& operator=(const VariableOverride&) = delete;

private:
    std::string name_;
    std::optional<std::wstring> previous_;
};

std::string text(const std::vector<char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The value of `key` in the desktop entry's lines, as written.
std::optional<std::string> valueOf(const std::string& entry, const std::string& key) {
    // The leading newline anchors the key at a line start, so it never matches inside a value or
    // as the tail of a longer key. On a last line with no newline, find gives npos and substr
    // keeps the rest.
    const std::string prefix = "\n" + key + "=";
    const size_t at = entry.find(prefix);
    if (at == std::string::npos) return std::nullopt;
    const size_t start = at + prefix.size();
    return entry.substr(start, entry.find('\n', start) - start);
}

// Reads an Exec value back as a desktop would: string escapes first, then the
// quoting of arguments, then "%%". Each argument, or nullopt when the value
// breaks the rules.
std::optional<std::vector<std::string>> execArguments(const std::string& value) {
    std::string unescaped;
    // First pass: a backslash escapes the next character, with s, n, t and r giving space,
    // newline, tab and carriage return and any other character kept as is; a lone backslash at the
    // end rejects the value.
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            unescaped.push_back(value[i]);
            continue;
        }
        if (++i == value.size()) return std::nullopt;
        const char c = value[i];
        unescaped.push_back(c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c);
    }
    std::vector<std::string> arguments;
    std::string current;
    bool inQuotes = false, started = false;
    // Second pass: spaces split arguments outside quotes. started marks that an argument exists
    // even when it is empty, so a pair of quotes gives one empty argument while runs of spaces
    // give none.
    for (size_t i = 0; i < unescaped.size(); ++i) {
        const char c = unescaped[i];
        if (inQuotes) {
            if (c == '"') {
                inQuotes = false;
            } else if (c == '\\') {
                // Inside quotes a backslash may only precede a double quote, backtick, dollar sign
                // or backslash; any other follower, as in \a, rejects the value.
                if (++i == unescaped.size() || std::string("\"`$\\").find(unescaped[i]) == std::string::npos)
                    return std::nullopt;
                current.push_back(unescaped[i]);
            } else if (c == '`' || c == '$') {
                return std::nullopt;  // must be escaped inside quotes
            } else {
                current.push_back(c);
            }
        } else if (c == ' ') {
            if (started) arguments.push_back(current);
            current.clear();
            started = false;
        } else if (c == '"') {
            // Quoted and unquoted text next to each other build one argument, because current is
            // not cleared when a quote opens or closes.
            inQuotes = started = true;
        } else if (std::string("\t\n'><~|&;$*?#()`\\").find(c) != std::string::npos) {
            return std::nullopt;  // reserved outside quotes
        } else {
            current.push_back(c);
            started = true;
        }
    }
    if (inQuotes) return std::nullopt;
    if (started) arguments.push_back(current);
    for (auto& argument : arguments) {
        std::string plain;
        for (size_t i = 0; i < argument.size(); ++i) {
            // Third pass: a percent sign must be followed by another, and the pair becomes one, so
            // %f alone is rejected and %%f reads back as %f.
            if (argument[i] == '%' && (++i == argument.size() || argument[i] != '%')) return std::nullopt;
            plain.push_back(argument[i]);
        }
        argument = plain;
    }
    return arguments;
}

class MenuEntry : public ::testing::Test {
protected:
    // Each test has its own TempFolder, which the overrides below make the menu's data or home
    // folder.
    TempFolder home;
    // The backslash nests one group in another; the expected file names join both parts,
    // lowercased, with '-'.
    std::wstring group = L"Gearsmithy\\GTA San Andreas";
};

TEST_F(MenuEntry, ADesktopEntryStartsExactlyTheTarget) {
    if (onWindows()) GTEST_SKIP() << "the desktop entry file is POSIX's";
    VariableOverride data("XDG_DATA_HOME", home.file(L"data"));
    // Each target holds characters the Exec value must quote or escape, among them blanks, quotes,
    // dollar signs, backticks, percent signs, backslashes, shell operators and a tab; it passes
    // only if exactly one argument equal to the target reads back.
    const std::wstring targets[] = {
        L"/games/gta/Gearsmithy uninstallers/uninstall-infernus.exe",
        L"/games/it's \"quoted\" $HOME `cmd` 100% \\back\\slash\\/uninstall.exe",
        L"/games/\u0438\u0433\u0440\u0430/%f %% %u;&|*?#~<>()/tab\there",
    };
    for (const auto& target : targets) {
        SCOPED_TRACE(platform::wideToUtf8Lossy(target));
        const auto path = platform::createMenuEntry(group, L"uninstall-infernus.exe", target,
                                                    L"Uninstall uninstall-infernus.exe");
        ASSERT_TRUE(path) << path.error().message();
        // Group and name stay the same on every pass, so each pass rewrites one file; the listing
        // below checks that no second file is left beside it.
        EXPECT_EQ(*path, home.file(L"data/applications/gearsmithy-gta-san-andreas-uninstall-infernus.exe.desktop"));
        const std::string entry = text(readWholeFile(*path));
        EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
        EXPECT_EQ(valueOf(entry, "Type"), "Application");
        EXPECT_EQ(valueOf(entry, "Name"), "Uninstall uninstall-infernus.exe");
        const auto exec = valueOf(entry, "Exec");
        ASSERT_TRUE(exec);
        EXPECT_EQ(execArguments(*exec), std::vector<std::string>{platform::wideToUtf8Lossy(target)}) << *exec;
        EXPECT_EQ(platform::listDirectory(home.file(L"data/applications"))->size(), 1u);  // replaced, no helper left
    }
}

TEST_F(MenuEntry, NamesOfEveryAlphabetMakeDistinctFileNames) {
    if (onWindows()) GTEST_SKIP() << "the desktop entry file is POSIX's";
    VariableOverride data("XDG_DATA_HOME", home.file(L"data"));
    // The two Cyrillic names must not reduce to one ASCII file name, while the uppercase blank
    // name and the slash name must.
    const std::wstring names[] = {L"uninstall-\u0430.exe", L"uninstall-\u0431.exe", L"Uninstall A.exe",
                                  L"uninstall/a.exe"};
    std::vector<std::wstring> paths;
    for (const auto& name : names) {
        // The display name has a newline, which must be written as backslash and n so it cannot
        // start a new line of the entry.
        const auto path = platform::createMenuEntry(group, name, L"/bin/true", L"\u0423\u0434\u0430\u043B\u0438\u0442\u044C\nline");
        ASSERT_TRUE(path) << path.error().message();
        const std::wstring file = path->substr(path->rfind(L'/') + 1);
        for (wchar_t c : file)
            EXPECT_TRUE((c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'-' || c == L'_' || c == L'.')
                << platform::wideToUtf8Lossy(file);
        EXPECT_EQ(valueOf(text(readWholeFile(*path)), "Name"), "\u0423\u0434\u0430\u043B\u0438\u0442\u044C\\nline");
        paths.push_back(*path);
    }
    EXPECT_NE(paths[0], paths[1]);
    EXPECT_EQ(paths[2], paths[3]);  // blanks and separators both become '-'
    EXPECT_EQ(platform::listDirectory(home.file(L"data/applications"))->size(), 3u);
}

TEST_F(MenuEntry, WithoutXdgDataHomeTheEntryGoesUnderHome) {
    if (onWindows()) GTEST_SKIP() << "the desktop entry file is POSIX's";
    // An empty XDG_DATA_HOME counts as unset, so the entry must go to .local/share/applications
    // under HOME.
    VariableOverride data("XDG_DATA_HOME", L"");
    VariableOverride user("HOME", home.path());
    const auto path = platform::createMenuEntry(group, L"u.exe", L"/bin/true", L"U");
    ASSERT_TRUE(path) << path.error().message();
    EXPECT_EQ(path->rfind(home.file(L".local/share/applications/gearsmithy-"), 0), 0u) << platform::wideToUtf8Lossy(*path);
    EXPECT_TRUE(platform::exists(*path));
    // removeMenuEntry reports an error code, so false means the removal succeeded.
    EXPECT_FALSE(platform::removeMenuEntry(*path));
    EXPECT_FALSE(platform::exists(*path));
}

// Windows: a shell link in the Start-menu programs folder (the Wine prefix's,
// under Wine), under a group of its own that goes with it.
TEST_F(MenuEntry, IsCreatedAndRemovedWithItsGroup) {
    VariableOverride data("XDG_DATA_HOME", home.file(L"data"));
    // A random part in the group name keeps runs apart from each other and from existing groups,
    // since on Windows these folders are really made and removed.
    const auto unique = platform::unpredictableName();
    ASSERT_TRUE(unique);
    const std::wstring testGroup = L"Gearsmithy tests " + *unique + L"\\GTA San Andreas";
    const std::wstring target = home.file(L"uninstall-infernus.exe");
    writeWholeFile(target, std::string("MZ"));
    const auto path = platform::createMenuEntry(testGroup, L"uninstall-infernus.exe", target, L"Uninstall it");
    ASSERT_TRUE(path) << path.error().message();
    const auto bytes = readWholeFile(*path);
    if (onWindows()) {
        const std::wstring tail = L"\\Gearsmithy tests " + *unique + L"\\GTA San Andreas\\uninstall-infernus.exe.lnk";
        ASSERT_GT(path->size(), tail.size());
        EXPECT_EQ(path->substr(path->size() - tail.size()), tail);
        // The shell link header: its size, then the class identifier 00021401-0000-0000-C000-000000000046.
        const std::vector<char> header = {0x4C, 0, 0, 0, 0x01, 0x14, 0x02, 0, 0, 0, 0, 0, char(0xC0), 0, 0, 0, 0, 0, 0, 0x46};
        ASSERT_GE(bytes.size(), header.size());
        EXPECT_EQ(std::vector<char>(bytes.begin(), bytes.begin() + 20), header);
    } else {
        EXPECT_EQ(valueOf(text(bytes), "Name"), "Uninstall it");
    }
    EXPECT_FALSE(platform::removeMenuEntry(*path));
    EXPECT_FALSE(platform::exists(*path));
    const std::wstring groupFolder = path->substr(0, path->rfind(platform::preferredSeparator()));
    if (onWindows()) {
        EXPECT_FALSE(platform::exists(groupFolder));
        EXPECT_FALSE(platform::exists(groupFolder.substr(0, groupFolder.rfind(L'\\'))));
        // The group was two folders deep, so both must be gone while the folder holding them
        // stays.
        EXPECT_TRUE(platform::isDirectory(groupFolder.substr(0, groupFolder.rfind(L'\\', groupFolder.rfind(L'\\') - 1))));
    } else {
        EXPECT_TRUE(platform::isDirectory(groupFolder));  // the applications folder stays
    }
    // Removing a path that is already gone still reports no error.
    EXPECT_FALSE(platform::removeMenuEntry(*path));  // already gone
}

}  // namespace
