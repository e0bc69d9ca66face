#pragma once
// Reading and replacing one column of a configuration line. Columns are
// counted from 0. A line's data part ends at its first '#'; the rest is its
// comment part, which the helpers carry along unchanged. Failures are Error
// with the helper's own message.
#include <cstddef>
#include <string>

// The column of the data part, split at the first of ',' or ';' found in it
// (trimmed), or at white space when it holds neither; followed by the comment part.
std::string getField(const std::string& line, size_t index);
// The line with that column replaced by `value`; every other byte stays.
std::string replaceField(const std::string& line, size_t index, const std::string& value);

// Fields are maximal runs of non-white-space bytes.
std::string SplitBySpaces(const std::string& text, size_t index);
std::string SpacedReplace(const std::string& text, size_t index, const std::string& value);

// Fields are the pieces between single delimiter bytes.
std::string SplitByDelimeter(const std::string& text, char delimiter, size_t index);
std::string DelimitedReplace(const std::string& text, char delimiter, size_t index, const std::string& value);

// Removes spaces and tabs at both ends.
std::string trim(const std::string& text);

// Space, tab, LF, VT, FF and CR. Bytes of 0x80 and above are never white space.
inline bool isWhiteSpaceByte(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
