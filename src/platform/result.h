#pragma once
// A value or the operating system's reason why there is none.
#include <system_error>
#include <utility>
#include <variant>

namespace platform {

template <class T>
class Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(std::error_code error) : state_(error) {}

    explicit operator bool() const { return state_.index() == 0; }
    const T& operator*() const& { return std::get<0>(state_); }
    T& operator*() & { return std::get<0>(state_); }
    T&& operator*() && { return std::get<0>(std::move(state_)); }
    const T* operator->() const { return &std::get<0>(state_); }
    // The value, or `fallback` when there is none (the reason is dropped).
    T value_or(T fallback) const { return *this ? std::get<0>(state_) : std::move(fallback); }
    // Empty when there is a value.
    std::error_code error() const { return state_.index() == 0 ? std::error_code() : std::get<1>(state_); }

private:
    std::variant<T, std::error_code> state_;
};

}  // namespace platform
