#pragma once
// How a configuration file's bytes become lines: CR, LF and the pair CR LF
// each end a line; every other byte, zero included, stays in its line as read.
// The file may arrive in pieces of any size, cut anywhere.
#include <cstddef>
#include <list>
#include <span>
#include <string>

struct TextLines {
    std::list<std::string> lines;
    // The kind of the file's last line break; CR LF for a file without any.
    std::string separator = "\r\n";
    // False when the last line ends at the end of the file, without a break.
    bool endsWithLineBreak = true;

    bool operator==(const TextLines&) const = default;
};

class LineDecoder {
public:
    // Takes the next piece of the file.
    void feed(std::span<const std::byte> piece);
    // The lines of everything fed; call once, after the last piece.
    TextLines finish();

    // The lines of a whole file in memory.
    static TextLines decode(std::span<const std::byte> bytes);

private:
    void endLine();

    TextLines text_;
    std::string current_;
    char previous_ = 0;  // the byte fed just before, kept across pieces (0: none yet)
};
