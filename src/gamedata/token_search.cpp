/*
 * Compares a line with a needle token by token. skipSeparators and tokenEnd walk both strings by
 * index, so any run of separators counts as one gap and "a,  b" has the same tokens as "a b".
 * TokenRunFinder builds its fallback table once per needle.
 */
#include "gamedata/token_search.h"

namespace {

size_t skipSeparators(std::string_view text, size_t position) {
    while (position < text.size() && isTokenSeparator(text[position])) ++position;
    return position;
}

size_t tokenEnd(std::string_view text, size_t position) {
    while (position < text.size() && !isTokenSeparator(text[position])) ++position;
    return position;
}

}  // namespace

bool lineStartsWithTokens(std::string_view line, std::string_view needle) {
    size_t p = 0, q = 0;
    for (;;) {
        p = skipSeparators(line, p);
        q = skipSeparators(needle, q);
        // The needle ran out first, so all its tokens matched; an empty needle matches every line.
        if (q == needle.size()) return true;
        if (p == line.size()) return false;
        const size_t pEnd = tokenEnd(line, p), qEnd = tokenEnd(needle, q);
        if (line.substr(p, pEnd - p) != needle.substr(q, qEnd - q)) return false;
        p = pEnd;
        q = qEnd;
    }
}

bool lineMatchesTokens(std::string_view line, std::string_view needle) {
    size_t p = 0, q = 0;
    for (;;) {
        if (q == needle.size()) return true;
        p = skipSeparators(line, p);
        q = skipSeparators(needle, q);
        if (p == line.size()) return q == needle.size();
        if (q == needle.size()) return false;
        const size_t pEnd = tokenEnd(line, p), qEnd = tokenEnd(needle, q);
        if (line.substr(p, pEnd - p) != needle.substr(q, qEnd - q)) return false;
        p = pEnd;
        q = qEnd;
        // A line ending right after a matching token matches even with needle tokens left: "a b"
        // against "a b c" is true, but "a b " with a trailing space is false.
        if (p == line.size()) return true;
    }
}

TokenRunFinder::TokenRunFinder(std::string_view needle) {
    for (size_t q = skipSeparators(needle, 0); q < needle.size(); q = skipSeparators(needle, q)) {
        const size_t end = tokenEnd(needle, q);
        tokens_.emplace_back(needle.substr(q, end - q));
        q = end;
    }
    fallback_.assign(tokens_.size(), 0);
    // fallback_[i] is the length of the longest proper prefix of the tokens that also ends at
    // token i; e.g. the tokens a a b a give 0 1 0 1.
    for (size_t i = 1, k = 0; i < tokens_.size(); ++i) {
        while (k > 0 && tokens_[i] != tokens_[k]) k = fallback_[k - 1];
        if (tokens_[i] == tokens_[k]) ++k;
        fallback_[i] = k;
    }
}

bool TokenRunFinder::foundIn(std::string_view line) const {
    if (tokens_.empty()) return true;
    size_t matched = 0;
    for (size_t p = skipSeparators(line, 0); p < line.size(); p = skipSeparators(line, p)) {
        const size_t end = tokenEnd(line, p);
        const std::string_view token = line.substr(p, end - p);
        p = end;
        while (matched > 0 && token != tokens_[matched]) matched = fallback_[matched - 1];
        // The fallback above keeps the longest matched prefix that can still continue instead of
        // restarting, so the line is read once, left to right; reaching the needle's size means
        // found.
        if (token == tokens_[matched] && ++matched == tokens_.size()) return true;
    }
    return false;
}
