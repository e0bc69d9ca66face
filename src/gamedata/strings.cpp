#include "gamedata/strings.h"

#include <vector>

#include "errors/error.h"
#include "gamedata/token_search.h"

namespace {

constexpr uint32_t kBlockSize = 0x100000;
const std::string kCr = "\r", kLf = "\n", kCrLf = "\r\n";

}  // namespace

bool Strings::load(const std::wstring& path) {
    lines_.clear();
    opened_ = false;
    selected_ = false;
    separator_ = kCrLf;  // for a file without any line break
    endsWithLineBreak_ = true;
    if (!file_.Open(path, 0)) return false;
    std::vector<char> block(kBlockSize);
    std::string current;
    char previous = 0;  // the byte read just before, kept across blocks (0: none yet)
    try {
        for (;;) {
            const uint32_t count = file_.Read(block.data(), kBlockSize);
            if (count == 0) break;
            const char* bytes = block.data();
            size_t i = 0;
            while (i < count) {
                size_t end = i;
                while (end < count && bytes[end] != '\r' && bytes[end] != '\n') ++end;
                current.append(bytes + i, end - i);
                if (end > i) previous = bytes[end - 1];
                if (end == count) break;
                const char brk = bytes[end];
                if (brk == '\r') {
                    lines_.push_back(std::move(current));
                    current.clear();
                    separator_ = kCr;
                } else if (previous == '\r') {
                    separator_ = kCrLf;  // the LF completes a CR LF pair
                } else {
                    lines_.push_back(std::move(current));
                    current.clear();
                    separator_ = kLf;
                }
                previous = brk;
                i = end + 1;
            }
        }
    } catch (...) {
        file_.Close();
        lines_.clear();
        throw;
    }
    endsWithLineBreak_ = current.empty();
    if (!current.empty()) lines_.push_back(std::move(current));
    file_.Close();
    opened_ = true;
    return true;
}

bool Strings::save() {
    if (!file_.IsOpen()) return false;
    // Lines are gathered into blocks: one system call per line would make
    // saving a large file many times slower than reading it.
    std::string block;
    block.reserve(kBlockSize + 1024);
    auto flush = [&] {
        if (block.empty()) return;
        uint32_t written = 0;
        try {
            written = file_.Write(block.data(), static_cast<uint32_t>(block.size()));
        } catch (const FileException&) {
        }
        if (written != block.size()) {
            file_.Close();
            throw Error("Can't save the strings list");
        }
        block.clear();
    };
    size_t remaining = lines_.size();
    for (const std::string& line : lines_) {
        --remaining;
        if (line.size() >= kBlockSize) {
            flush();
            for (size_t done = 0; done < line.size(); done += kBlockSize) {
                block.assign(line, done, kBlockSize);
                flush();
            }
        } else {
            block += line;
        }
        if (remaining > 0 || endsWithLineBreak_) block += separator_;
        if (block.size() >= kBlockSize) flush();
    }
    flush();
    file_.Close();
    return true;
}

bool Strings::search(SearchType type, const std::string& needle) {
    if (!opened_) throw Error("Trying to search before opening a strings file");
    if (type != SEARCH_LINE_STARTING_WITH && type != SEARCH_LINE_MATCHING && type != SEARCH_LINE_CONTAINING)
        throw Error("Wrong search type");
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

void Strings::modify(ModifyType type, const std::string& text) {
    if (!opened_) throw Error("Trying to modify strings in non-opened file");
    if (type != LINE_ADD_TOP && type != LINE_ADD_BOTTOM && !selected_) throw Error("String is not selected");
    switch (type) {
        case LINE_REPLACE: *selection_ = text; break;
        case LINE_ADD_BEFORE: lines_.insert(selection_, text); break;
        case LINE_ADD_AFTER: lines_.insert(std::next(selection_), text); break;
        case LINE_ADD_TOP: lines_.push_front(text); break;
        case LINE_ADD_BOTTOM: lines_.push_back(text); break;
        case LINE_DELETE:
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
