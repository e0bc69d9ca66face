#pragma once
// Bytes spelled as text that any file name, URL or XML attribute can hold.
#include <cstddef>
#include <string>

namespace platform {

// Two lower-case hexadecimal digits per byte, in order.
std::string hexText(const void* data, size_t size);

}  // namespace platform
