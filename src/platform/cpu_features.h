#pragma once
// What the processor offers beyond the baseline the program is built for.

namespace platform {

// True when the processor has the SHA extensions and the SSSE3 and SSE4.1
// instructions that the SHA-1 code using them needs.
bool cpuHasShaExtensions();

}  // namespace platform
