/*
 * Holds one file's lines in a std::list, so inserts and deletes elsewhere leave the selection
 * iterator on its line. Calls go load, then search or selectExactLine, then modify, then save or
 * saveReplacing. search, selectExactLine and modify throw until a load has set opened_. selected_
 * guards selection_, and take(), a failed search and a deletion clear it.
 */
#include "gamedata/strings.h"

#include <vector>

#include "errors/error.h"
#include "platform/file_replacement.h"
#include "platform/system_error.h"
#include "gamedata/token_search.h"

namespace {

// 1 MiB: the read size, and the size at which save() flushes its block or cuts a long line.
constexpr uint32_t kBlockSize = 0x100000;

}  // namespace

void Strings::take(TextLines text) {
    lines_ = std::move(text.lines);
    separator_ = std::move(text.separator);
    endsWithLineBreak_ = text.endsWithLineBreak;
    selected_ = false;
}

bool Strings::load(const std::wstring& path) {
    // Emptied first, so a failed open leaves an empty, unopened list rather than the previous
    // file's lines.
    take({});
    opened_ = false;
    if (!file_.Open(path, FileOpenMode::kRead)) return false;
    std::vector<std::byte> block(kBlockSize);
    LineDecoder decoder;
    // Read returns 0 at end of file; only the count read is fed, so a short last read adds no
    // stale bytes. On any exception the file is closed and the exception rethrown, with lines_
    // empty and opened_ false.
    try {
        while (const uint32_t count = file_.Read(block.data(), kBlockSize)) decoder.feed(std::span(block).first(count));
    } catch (...) {
        file_.Close();
        throw;
    }
    file_.Close();
    take(decoder.finish());
    opened_ = true;
    return true;
}

void Strings::load(std::span<const std::byte> bytes) {
    take(LineDecoder::decode(bytes));
    opened_ = true;
}

bool Strings::save() {
    if (!file_.IsOpen()) return false;
    // Lines are gathered into blocks: one system call per line would make
    // saving a large file many times slower than reading it.
    std::string block;
    block.reserve(kBlockSize + 1024);
    auto flush = [&] {
        if (block.empty()) return;
        try {
            file_.Write(block.data(), static_cast<uint32_t>(block.size()));
        } catch (const FileException& e) {
            file_.Close();
            throw Error("Can't save the strings list", e.reason());
        }
        block.clear();
    };
    size_t remaining = lines_.size();
    for (const std::string& line : lines_) {
        --remaining;
        // Lines of kBlockSize or more skip the block: what is gathered goes first, then the line
        // in kBlockSize pieces; e.g. 2.5 MiB goes out as 1, 1 and 0.5 MiB.
        if (line.size() >= kBlockSize) {
            flush();
            for (size_t done = 0; done < line.size(); done += kBlockSize) {
                block.assign(line, done, kBlockSize);
                flush();
            }
        } else {
            block += line;
        }
        // Every line but the last gets the separator, and the last one too when the file ended
        // with a break; e.g. {"a","b"} with "\r\n" and no final break give "a\r\nb".
        if (remaining > 0 || endsWithLineBreak_) block += separator_;
        if (block.size() >= kBlockSize) flush();
    }
    flush();
    file_.Close();
    return true;
}

void Strings::saveReplacing(const std::wstring& path) {
    static const char* const kFailure = "Can't save the strings list";
    platform::FileReplacement replacement;
    if (auto error = replacement.begin(path)) throw Error(kFailure, platform::describeError(error));
    // The helper's own handle is closed so file_ can open the same path for writing.
    replacement.closeFile();
    if (!file_.Open(replacement.helperPath(), FileOpenMode::kWrite))
        throw Error(kFailure, platform::describeError(file_.OpenError()));
    // file_ was just opened, so save() writes; its Error propagates before commit() is reached.
    save();
    if (auto error = replacement.commit()) throw Error(kFailure, platform::describeError(error));
}

bool Strings::search(SearchType type, const std::string& needle) {
    if (!opened_) throw Error("Trying to search before opening a strings file");
    if (type != SEARCH_LINE_STARTING_WITH && type != SEARCH_LINE_MATCHING && type != SEARCH_LINE_CONTAINING)
        throw Error("Wrong search type");
    // Built once per search; only the containing rule gives it the needle, and the others pass an
    // empty one that they never consult.
    const TokenRunFinder runFinder(type == SEARCH_LINE_CONTAINING ? std::string_view(needle) : std::string_view());
    for (auto line = lines_.begin(); line != lines_.end(); ++line) {
        // An empty line never matches: under the matching rule it would be
        // picked in place of the line the edit is meant for.
        if (line->empty()) continue;
        bool matches = false;
        switch (type) {
            case SEARCH_LINE_STARTING_WITH: matches = lineStartsWithTokens(*line, needle); break;
            case SEARCH_LINE_MATCHING: matches = lineMatchesTokens(*line, needle); break;
            default: matches = runFinder.foundIn(*line); break;
        }
        if (matches) {
            selection_ = line;
            selected_ = true;
            return true;
        }
    }
    selected_ = false;
    return false;
}

bool Strings::selectExactLine(const std::string& line) {
    if (!opened_) throw Error("Trying to search before opening a strings file");
    selected_ = false;
    if (line.empty()) return false;
    for (auto it = lines_.begin(); it != lines_.end(); ++it) {
        if (*it != line) continue;
        selection_ = it;
        selected_ = true;
        return true;
    }
    return false;
}

void Strings::modify(ModifyType type, const std::string& text) {
    if (!opened_) throw Error("Trying to modify strings in non-opened file");
    // Top and bottom need no selection; any other type, an invalid one too, throws here when
    // nothing is selected.
    if (type != LINE_ADD_TOP && type != LINE_ADD_BOTTOM && !selected_) throw Error("String is not selected");
    switch (type) {
        case LINE_REPLACE: *selection_ = text; break;
        case LINE_ADD_BEFORE: lines_.insert(selection_, text); break;
        // A list insert leaves selection_ on its line, so two ADD_AFTER edits of "x" then "y"
        // give: selected line, y, x.
        case LINE_ADD_AFTER: lines_.insert(std::next(selection_), text); break;
        case LINE_ADD_TOP: lines_.push_front(text); break;
        case LINE_ADD_BOTTOM: lines_.push_back(text); break;
        case LINE_DELETE:
            // erase invalidates selection_, so the selection is dropped with it.
            lines_.erase(selection_);
            selected_ = false;
            break;
        default: throw Error("Wrong modify type");
    }
}

std::string& Strings::getSelectedLine() {
    if (!selected_) throw Error("Fuck you, string is not selected");
    return *selection_;
}
