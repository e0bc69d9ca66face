#pragma once
// Token-wise line matching of the line-edit engine. Tokens are maximal runs of
// bytes other than white space and ','; they compare byte for byte.
#include <string>
#include <string_view>
#include <vector>

inline bool isTokenSeparator(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == ','; }

// The needle's tokens are the line's first tokens.
bool lineStartsWithTokens(std::string_view line, std::string_view needle);

// The line's tokens equal the needle's, with the engine's lenient rules for
// what follows: the line may go on after the needle ends, and a line that ends
// directly after a matching token matches.
bool lineMatchesTokens(std::string_view line, std::string_view needle);

// The needle's tokens occur as a contiguous run of the line's tokens. Built
// once per needle; each line is scanned once (Knuth-Morris-Pratt over tokens),
// so a long line with a repetitive needle stays linear.
class TokenRunFinder {
public:
    explicit TokenRunFinder(std::string_view needle);
    bool foundIn(std::string_view line) const;

private:
    std::vector<std::string> tokens_;  // copies: the finder may outlive the needle
    std::vector<size_t> fallback_;
};
