// One line edit's file work, as the installer does it: load a configuration
// file, find a line by its first tokens, save the file elsewhere.
// usage: line_edit_bench INPUT OUTPUT NEEDLE
#include <cstdio>
#include <string>

#include "gamedata/strings.h"
#include "platform/text_encoding.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s INPUT OUTPUT NEEDLE\n", argv[0]);
        return 2;
    }
    Strings strings;
    if (!strings.load(platform::utf8ToWideLossy(argv[1]))) return 1;
    if (!strings.search(SEARCH_LINE_STARTING_WITH, argv[3])) {
        std::fprintf(stderr, "line not found\n");
        return 1;
    }
    if (!strings.file().Open(platform::utf8ToWideLossy(argv[2]), FileOpenMode::kWrite) || !strings.save()) return 1;
    return 0;
}
