// gsmod: the mod author's tool for packages, containers and archives.
#include <exception>
#include <string>

#include "errors/application_exception.h"
#include "commands.h"
#include "platform/console.h"

namespace {

// A command word, the function that runs the command, and its line in the usage text.
struct Command {
    const wchar_t* word;
    int (*run)(gsmod::Args);
    const char* summary;
};

// Table order is the order of the usage text, and lookup is a linear, exact match on the first
// argument.
constexpr Command kCommands[] = {
    {L"ls", gsmod::listChunks, "ls FILE [--sign-size N]        list the chunks: name, offset, size"},
    {L"cat", gsmod::catAnyChunk, "cat FILE CHUNK [--sign-size N] [--decipher]  write a chunk's bytes to standard output"},
    {L"create", gsmod::createContainer, "create OUT NAME=PATH...        make a container of those files"},
    {L"pack", gsmod::packMod, "pack DIR -o OUT.gsrc           build a package from DIR/description.xml and its files"},
    {L"attach", gsmod::attachPackage, "attach INSTALLER PACKAGE -o SETUP  make a self-contained installer"},
    {L"cfg", gsmod::showDescription, "cfg FILE [--sign-size N]       write the deciphered description"},
    {L"describe", gsmod::describePackage, "describe FILE [--language L]   the description as the installer reads it"},
    {L"verify", gsmod::verifyPackage, "verify FILE                    check the package's check tail"},
    {L"install", gsmod::installMod,
     "install SETUP --install-path DIR [--model NAME] [--manual] [--rebuild] [--language L] [--installer EXE]\n"
     "                                 install the mod into a game folder (or extract it with --manual)"},
    {L"uninstall", gsmod::uninstallMod,
     "uninstall UNINSTALLER [--force] [--language L]  undo an installation, then remove the uninstaller"},
    {L"recover", gsmod::recoverRun, "recover GAME_DIR               finish or undo an installation that was cut off"},
    {L"img", gsmod::imgCommand, "img ls|add|add-all|extract|rm|rebuild|new ARCHIVE ... IMG archives"},
};

// Built from the same table that dispatches, so every command appears in the usage text.
std::string usage() {
    std::string text = "usage: gsmod COMMAND ...\n";
    for (const Command& c : kCommands) text += std::string("  gsmod ") + c.summary + "\n";
    text += "  gsmod help | --help | COMMAND --help  this text\n";
    return text;
}

// Goes to standard error when the usage accompanies a failure. Any write error is ignored.
void printUsage() { platform::writeStandardError(usage()); }

// Asked for, the usage is the answer: on standard output, and a success.
int printHelp() {
    const std::string text = usage();
    // writeStandardOutput returns an error value, so a failed write gives exit code 1 and a
    // successful one gives 0.
    return platform::writeStandardOutput(text.data(), text.size()) ? 1 : 0;
}

// Looks at every argument, so "gsmod install --help" prints the usage instead of running the
// install.
bool asksForHelp(const gsmod::Args& args) {
    for (const auto& arg : args)
        if (arg == L"--help" || arg == L"-h") return true;
    return false;
}

void fail(const std::string& message) { platform::writeStandardError("gsmod: " + message + "\n"); }

}  // namespace

int main(int argc, char** argv) {
    gsmod::Args args = platform::commandLineArguments(argc, argv);
    // No command at all counts as a usage mistake, with exit code 2.
    if (args.empty()) {
        printUsage();
        return 2;
    }
    // Copied before the erase below, because it is still needed for the lookup and the
    // unknown-command message.
    const std::wstring word = args.front();
    // Help is checked before the lookup, so even an unknown word with --help gives the usage and
    // exit code 0.
    if (word == L"help" || asksForHelp(args)) return printHelp();
    args.erase(args.begin());
    for (const Command& c : kCommands) {
        if (word != c.word) continue;
        try {
            return c.run(std::move(args));
        } catch (const gsmod::UsageError& e) {
            fail(e.what());
            return 2;
        } catch (const ApplicationException& e) {
            std::string line = gsmod::utf8(e.name) + ": " + gsmod::utf8(e.text);
            // Adds a space before info unless the line already ends with one: text "failed " and
            // info "x" give "failed x".
            if (!e.info.empty()) line += (line.back() == ' ' ? "" : " ") + gsmod::utf8(e.info);
            if (!e.reason.empty()) line += " (" + gsmod::utf8(e.reason) + ")";
            fail(line);
            return 1;
        } catch (const std::exception& e) {
            fail(e.what());
            return 1;
        }
    }
    // Reached only when no table entry matched the word.
    fail("unknown command \"" + gsmod::utf8(word) + "\"");
    printUsage();
    return 2;
}
