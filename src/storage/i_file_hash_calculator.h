#pragma once
#include <vector>

// The digest of a file without its last bytes.
class IFileHashCalculator {
public:
    virtual ~IFileHashCalculator() = default;
    virtual std::vector<char> Calculate() = 0;
};
