// The record an uninstall package carries: written and read back exactly,
// whatever bytes its lines hold; anything malformed refused with its fault.
#include "install/uninstall_record.h"

#include <gtest/gtest.h>

#include "support/exceptions.h"

namespace {

// Builds a record whose values are awkward to write and read back: an ampersand in the install
// path, quotes and angle brackets in the caption, one replaced and one new file, and two line
// edits, the second marked added. The refusal cases below search this record's serialised text for
// literal pieces such as "readme_admiral.txt" or "added=\"true\"". Changing a value here can
// therefore make a case miss its target.
install::UninstallRecord sample() {
    install::UninstallRecord record;
    record.header.installPath = L"C:\\Games\\GTA San Andreas & Co";
    record.header.caption = L"Admiral \"Classic\" <1>";
    record.header.model = "cheetah";
    record.header.modId = "admiral-classic-1";
    record.header.installationId = "0123456789abcdef0123456789abcdef";
    record.header.registryKey = L"Software\\Gearsmithy\\games\\gta-san-andreas\\mods\\admiral-classic-1-cheetah";
    record.files = {{L"models\\gta3.img\\cheetah.dff", true, "aa"}, {L"readme_admiral.txt", false, "bb"}};
    // Lines keep any byte: quotes, markup, non-UTF-8, a zero.
    record.lines = {{L"data\\vehicles.ide", "415, cheetah", "415, \"old\" <x> \xff", std::string("new\0line", 8), false},
                    {L"data\\carmods.dat", "bus", "", "bus, nto_b_l", true}};
    return record;
}

// Copies every byte of the text, embedded zeros included, into the vector form that
// parseUninstallRecord reads.
std::vector<char> bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(UninstallRecord, ReadsBackWhatWasWritten) {
    const install::UninstallRecord written = sample();
    // A full round trip: serialise, turn into bytes, parse. The checks then compare chosen fields
    // one by one rather than whole records.
    const install::UninstallRecord read = install::parseUninstallRecord(bytes(install::serialiseUninstallRecord(written)));
    EXPECT_EQ(read.header.installPath, written.header.installPath);
    EXPECT_EQ(read.header.caption, written.header.caption);
    EXPECT_EQ(read.header.installationId, written.header.installationId);
    EXPECT_EQ(read.header.registryKey, written.header.registryKey);
    ASSERT_EQ(read.files.size(), 2u);
    EXPECT_EQ(read.files[0].path, written.files[0].path);
    EXPECT_TRUE(read.files[0].replaced);
    EXPECT_FALSE(read.files[1].replaced);
    ASSERT_EQ(read.lines.size(), 2u);
    EXPECT_EQ(read.lines[0].old, written.lines[0].old);
    EXPECT_EQ(read.lines[0].written, written.lines[0].written);
    EXPECT_TRUE(read.lines[1].added);
}

TEST(UninstallRecord, MalformedRecordsAreRefused) {
    const std::string good = install::serialiseUninstallRecord(sample());
    // Returns the good text with only the first occurrence of `from` swapped for `to`. When `from`
    // is absent, the expectation fails and names the string, and the text comes back unchanged so
    // the case still runs.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // Each case holds a label, a damaged text and a fragment the error must contain. "missing
    // strings" cuts the text just before its strings element, and "not xml" is a lone unclosed
    // tag.
    const struct {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"unknown mode", replaced("mode=\"delete\"", "mode=\"keep\""), "unknown mode keep"},
        {"missing attribute", replaced(" mode=\"delete\"", ""), "lacks the attribute mode"},
        {"line break", replaced("written=\"6275", "written=\"0a6275"), "holds a line break"},
        {"counts", replaced("<files count=\"2\"", "<files count=\"3\""), "counts disagree"},
        {"escaping path", replaced("readme_admiral.txt", "..\\..\\boot.ini"), "leaves the game folder"},
        {"newer format", replaced("format=\"2\"", "format=\"3\""), "newer installer"},
        {"unknown game", replaced("gta-san-andreas\"", "gta-6\""), "Wrong game type string"},
        {"odd hex", replaced("added=\"true\"", "added=\"maybe\""), "neither true nor false"},
        {"missing strings", good.substr(0, good.find("<strings")), "strings is missing"},
        {"not xml", "<uninstaller", "Damaged uninstall package"},
    };
    // Parsing each damaged text must throw. The text errorOf returns must contain the case's
    // fragment, and a failure prints the label and the whole error.
    for (const auto& c : cases) {
        const std::string error = errorOf([&] { install::parseUninstallRecord(bytes(c.text)); });
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(UninstallRecord, OlderPackagesKeepTheirAbsolutePaths) {
    // This text has no format attribute and holds absolute paths and a `current` attribute.
    const std::string text =
        "<uninstaller path=\"C:\\Games\" game=\"gta-san-andreas\" caption=\"x\" model=\"\" id=\"m1\"/>"
        "<files><file path=\"C:\\Games\\models\\gta3.img\\admiral.dff\" mode=\"replace\"/></files>"
        "<strings><string path=\"C:\\Games\\data\\carcols.dat\" current=\"admiral, 1\" old=\"admiral, 2\"/></strings>";
    // It parses as format 1 and keeps its absolute paths as written, without refusing them as
    // leaving the game folder.
    const install::UninstallRecord record = install::parseUninstallRecord(bytes(text));
    EXPECT_EQ(record.header.format, 1);
    EXPECT_EQ(record.files[0].path, L"C:\\Games\\models\\gta3.img\\admiral.dff");
    EXPECT_EQ(record.lines[0].current, "admiral, 1");
}

}  // namespace
