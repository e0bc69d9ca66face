#pragma once
// Element-wise XOR of two sequences of equal length.
#include <stdexcept>
#include <vector>

#include "storage/i_sequence_xorer.h"

template <typename T>
class SequenceXORer : public ISequenceXORer<T> {
public:
    // Unequal lengths would read past the shorter sequence: refused.
    SequenceXORer(std::vector<T> a, std::vector<T> b) : a_(std::move(a)), b_(std::move(b)) {
        if (a_.size() != b_.size()) throw std::invalid_argument("SequenceXORer: sequences of unequal length");
    }

    std::vector<T> Apply() override {
        std::vector<T> result(a_.size());
        for (size_t i = 0; i < a_.size(); ++i) result[i] = static_cast<T>(a_[i] ^ b_[i]);
        return result;
    }

private:
    std::vector<T> a_, b_;
};
