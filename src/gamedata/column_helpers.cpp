/*
 * Reads and rewrites one column of a configuration line. getField and replaceField cut off the
 * comment at the first '#' and pick the delimiter from the data part. They then hand the data to
 * the spaced or delimited helpers, which share two private locators. The locators return byte
 * spans, so a replacement keeps every byte outside the column. A missing column throws Error.
 */
#include "gamedata/column_helpers.h"

#include "errors/error.h"

namespace {

struct Span {
    size_t begin = 0;
    size_t end = 0;
};

enum class Lookup { Found, EndedInWhiteSpace, EndedAfterField };

// Locates white-space separated field `index`. When the text runs out first,
// tells whether it ended inside white space or right after a field (or at once).
Lookup findSpacedField(const std::string& text, size_t index, Span& field) {
    // Each pass skips one gap of white space, then reads one field; the loop ends only through a
    // return.
    size_t position = 0;
    for (size_t current = 0;; ++current) {
        const size_t gapStart = position;
        while (position < text.size() && isWhiteSpaceByte(text[position])) ++position;
        // For "a b" with index 2 the text ends right after "b" (EndedAfterField). For "a b " it
        // ends inside the gap (EndedInWhiteSpace). Empty text also gives EndedAfterField.
        if (position == text.size())
            return position > gapStart ? Lookup::EndedInWhiteSpace : Lookup::EndedAfterField;
        const size_t begin = position;
        while (position < text.size() && !isWhiteSpaceByte(text[position])) ++position;
        if (current == index) {
            field = {begin, position};
            return Lookup::Found;
        }
    }
}

// Locates piece `index` between delimiters, and inside it the bytes between
// its leading and trailing spaces and tabs.
bool findDelimitedField(const std::string& text, char delimiter, size_t index, Span& piece, Span& core) {
    size_t begin = 0;
    for (size_t current = 0;; ++current) {
        // A piece runs to the next delimiter or to the end of the text, so "a,,b" has an empty
        // piece 1 and "a," has an empty piece 1 at its end.
        size_t end = text.find(delimiter, begin);
        if (end == std::string::npos) end = text.size();
        if (current == index) {
            piece = {begin, end};
            // The core shrinks from both ends inside the piece; an all-blank piece ends with an
            // empty core at the piece's end.
            core = piece;
            while (core.begin < core.end && (text[core.begin] == ' ' || text[core.begin] == '\t')) ++core.begin;
            while (core.end > core.begin && (text[core.end - 1] == ' ' || text[core.end - 1] == '\t')) --core.end;
            return true;
        }
        // Index n needs at least n delimiters: "a,b" has only pieces 0 and 1.
        if (end == text.size()) return false;
        begin = end + 1;
    }
}

struct LineParts {
    std::string data;
    std::string comment;
    char delimiter = 0;  // 0: white space
};

LineParts splitLine(const std::string& line) {
    LineParts parts;
    // Without '#' find gives npos, substr keeps the whole line, and the comment stays empty.
    const size_t hash = line.find('#');
    parts.data = line.substr(0, hash);
    if (hash != std::string::npos) parts.comment = line.substr(hash);
    // Only the data part is scanned, so delimiters inside the comment do not count. A comma wins
    // over a semicolon: "a,b;c" splits at commas and piece 1 is "b;c".
    if (parts.data.find(',') != std::string::npos)
        parts.delimiter = ',';
    else if (parts.data.find(';') != std::string::npos)
        parts.delimiter = ';';
    return parts;
}

}  // namespace

std::string SplitBySpaces(const std::string& text, size_t index) {
    Span field;
    switch (findSpacedField(text, index, field)) {
        case Lookup::Found: return text.substr(field.begin, field.end - field.begin);
        // Both cases mean the index lies past the last field; they differ only in their message.
        case Lookup::EndedInWhiteSpace: throw Error("SplitBySpaces: ololo no such index in string: " + text);
        case Lookup::EndedAfterField: break;
    }
    throw Error("SplitBySpaces: no such index in string: " + text);
}

std::string SpacedReplace(const std::string& text, size_t index, const std::string& value) {
    Span field;
    switch (findSpacedField(text, index, field)) {
        // Only the field's bytes change: "a  b c" with index 1 and "X" gives "a  X c".
        case Lookup::Found: return text.substr(0, field.begin) + value + text.substr(field.end);
        case Lookup::EndedInWhiteSpace: throw Error("Spaced replace: No such index in string " + text);
        case Lookup::EndedAfterField: break;
    }
    throw Error("SpacedReplace: No such index in string " + text);
}

std::string SplitByDelimeter(const std::string& text, char delimiter, size_t index) {
    Span piece, core;
    // An empty piece still counts as a field, but there is nothing to return.
    if (!findDelimitedField(text, delimiter, index, piece, core) || piece.begin == piece.end)
        throw Error("SplitByDelimeter: no such index in string " + text);
    // An all-blank piece is not empty, so it returns "" instead of throwing.
    return text.substr(core.begin, core.end - core.begin);
}

std::string DelimitedReplace(const std::string& text, char delimiter, size_t index, const std::string& value) {
    Span piece, core;
    if (!findDelimitedField(text, delimiter, index, piece, core))
        throw Error("DelimitedReplace: no such index in string " + text);
    // An empty piece may be replaced here ("a,,c" with index 1 and "X" gives "a,X,c"). The padding
    // stays: "a, b ,c" gives "a, X ,c".
    return text.substr(0, core.begin) + value + text.substr(core.end);
}

std::string getField(const std::string& line, size_t index) {
    const LineParts parts = splitLine(line);
    const std::string field = parts.delimiter ? SplitByDelimeter(parts.data, parts.delimiter, index)
                                              : SplitBySpaces(parts.data, index);
    // The comment part is appended to the field: "a b # note" with index 0 gives "a# note".
    return field + parts.comment;
}

std::string replaceField(const std::string& line, size_t index, const std::string& value) {
    const LineParts parts = splitLine(line);
    const std::string data = parts.delimiter ? DelimitedReplace(parts.data, parts.delimiter, index, value)
                                             : SpacedReplace(parts.data, index, value);
    // The comment part goes back unchanged after the rewritten data.
    return data + parts.comment;
}

// Only spaces and tabs are removed; CR, LF and the other bytes isWhiteSpaceByte accepts stay.
std::string trim(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    return text.substr(begin, end - begin);
}
