#include "platform/system_error.h"

#include <cerrno>

namespace platform {

std::error_code lastSystemError() { return systemError(errno); }

// errno values are the generic category's own values.
std::error_code systemError(int value) { return {value, std::generic_category()}; }

std::string describeError(const std::error_code& error) { return error.message(); }

}  // namespace platform
