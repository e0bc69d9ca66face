#include <algorithm>
#include <vector>

#include "platform/native_file.h"

namespace platform {

// Written, not left as a hole by extending the size: the bytes must be there
// even where the file system does not keep holes.
std::error_code NativeFile::writeZeros(uint64_t count) {
    static const std::vector<char> zeros(64 * 1024, 0);
    while (count > 0) {
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(count, zeros.size()));
        if (auto error = write(zeros.data(), piece)) return error;
        count -= piece;
    }
    return {};
}

}  // namespace platform
