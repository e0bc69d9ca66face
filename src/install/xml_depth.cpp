/*
 * Measures how deeply the elements of an XML text nest by scanning the raw characters instead of
 * parsing. Comments, CDATA sections, declarations and processing instructions are skipped whole,
 * each start tag adds one level, and each end tag or self-closing tag takes one away. The result
 * is the deepest level seen.
 */
#include "install/xml_depth.h"

#include <algorithm>
#include <cstring>

namespace {

// Returns the position just past the terminator, or `end` when it is not found before `end`.
// strstr runs until a NUL, so the text must hold one.
const char* skipPast(const char* p, const char* end, const char* terminator) {
    const char* found = std::strstr(p, terminator);
    return found && found < end ? found + std::strlen(terminator) : end;
}

}  // namespace

int elementDepth(const std::vector<char>& text) {
    const char* p = text.data();
    // The last byte is left out of the scan, so it can be the NUL that the strstr searches stop
    // at.
    const char* end = text.data() + text.size() - 1;
    int depth = 0, deepest = 0;
    while (p < end) {
        if (*p != '<') {
            ++p;
            continue;
        }
        if (std::strncmp(p, "<!--", 4) == 0) {
            p = skipPast(p + 4, end, "-->");
        } else if (std::strncmp(p, "<![CDATA[", 9) == 0) {
            p = skipPast(p + 9, end, "]]>");
        } else if (p[1] == '!' || p[1] == '?') {
            p = skipPast(p + 1, end, ">");
        } else if (p[1] == '/') {
            --depth;
            p = skipPast(p + 2, end, ">");
        } else {
            // Example: for "<a><b/></a>", the depth rises to 1 at a and to 2 at b, falls back to 1
            // at "/>" and to 0 at "</a>", so the result is 2.
            ++depth;
            deepest = std::max(deepest, depth);
            // A '>' inside a quoted attribute value does not end the tag; the quote ends only at
            // the same quote character.
            char quote = 0;
            for (++p; p < end; ++p) {
                if (quote) {
                    if (*p == quote) quote = 0;
                } else if (*p == '"' || *p == '\'') {
                    quote = *p;
                } else if (*p == '>') {
                    if (p[-1] == '/') --depth;
                    ++p;
                    break;
                }
            }
        }
    }
    return deepest;
}

