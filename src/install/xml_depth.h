#pragma once
// rapidxml parses nested elements recursively: a hostile document nested
// thousands of levels deep would exhaust the stack, so its depth is bounded
// before it is parsed.
#include <vector>

// An upper bound of the element nesting of an XML text (zero-terminated).
int elementDepth(const std::vector<char>& text);
