#pragma once
#include <vector>

// Combines two sequences element by element.
template <typename T>
class ISequenceXORer {
public:
    virtual ~ISequenceXORer() = default;
    virtual std::vector<T> Apply() = 0;
};
