// Loads arbitrary bytes as a configuration file from memory, checks that the
// lines do not depend on where the file reader's blocks are cut, and that
// saving and loading again gives the same lines; then searches, edits and
// reads columns.
//
// Input: search type, modify type, column index (one byte each; the third
// also says where the bytes are cut), then the needle up to the first zero
// byte, then the file's bytes.
#include <cstdlib>
#include <cstring>
#include <list>
#include <span>
#include <string>

#include "errors/error.h"
#include "fuzz_input_file.h"
#include "gamedata/column_helpers.h"
#include "gamedata/line_decoder.h"
#include "gamedata/spec_config_factory.h"
#include "gamedata/strings.h"

namespace {

void checkColumns(const std::string& line, size_t index) {
    try {
        const std::string field = getField(line, index);
        const std::string replaced = replaceField(line, index, "X");
        // Replacing a column never touches the comment part.
        const size_t hash = line.find('#');
        if (hash != std::string::npos && !replaced.ends_with(line.substr(hash))) std::abort();
        (void)field;
    } catch (const Error&) {
    }
    try {
        SplitBySpaces(line, index);
        SpacedReplace(line, index, "");
        SplitByDelimeter(line, ';', index);
        DelimitedReplace(line, ';', index, "Y");
        trim(line);
    } catch (const Error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const auto searchType = static_cast<SearchType>(data[0] % 4);
    const auto modifyType = static_cast<ModifyType>(data[1] % 7);
    const size_t column = data[2] % 16;
    const char* rest = reinterpret_cast<const char*>(data + 3);
    const size_t restSize = size - 3;
    const void* zero = std::memchr(rest, 0, restSize);
    const size_t needleSize = zero ? static_cast<const char*>(zero) - rest : 0;
    const std::string needle(rest, needleSize);
    const size_t contentOffset = zero ? needleSize + 1 : 0;

    const auto content = std::as_bytes(std::span(data + 3 + contentOffset, restSize - contentOffset));
    const size_t cut = content.size() * data[2] / 255;
    LineDecoder pieces;
    pieces.feed(content.first(cut));
    pieces.feed(content.subspan(cut));
    if (pieces.finish() != LineDecoder::decode(content)) std::abort();

    try {
        Strings strings;
        strings.load(content);
        const std::list<std::string> lines = strings.lines();
        // Saving needs a file; loading it again goes through the file reader.
        const std::wstring& path = fuzzScratchPath();
        if (!strings.file().Open(path, FileOpenMode::kWrite) || !strings.save()) std::abort();
        if (!strings.load(path) || strings.lines() != lines) std::abort();

        try {
            strings.search(searchType, needle);
        } catch (const Error&) {
        }
        try {
            strings.modify(modifyType, needle);
        } catch (const Error&) {
        }
        checkColumns(needle, column);
        if (!strings.lines().empty()) checkColumns(strings.lines().front(), column);

        // The game editors rewrite the needle for another model.
        SpecConfigFactory factory(0, "admiral", "cheetah");
        for (const wchar_t* name : {L"vehicles.ide", L"carcols.dat"}) {
            auto editor = factory.create(name, false);
            try {
                editor->applyEdit(SEARCH_LINE_STARTING_WITH, needle, LINE_REPLACE, needle, nullptr, name, false);
            } catch (const Error&) {
            }
        }
    } catch (const FileException&) {
    }
    return 0;
}
