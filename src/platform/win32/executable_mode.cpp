/*
 * Windows files carry no executable bit, so this always succeeds without doing anything.
 */
#include "platform/executable_mode.h"

namespace platform {

std::error_code makeExecutable(const std::wstring&) { return {}; }

}  // namespace platform
