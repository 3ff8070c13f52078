#pragma once
// The outcome of reading outside input: a value, or a message that says what was wrong.
// Readers of files, replies and texts return one instead of throwing.
#include <optional>
#include <string>
#include <utility>

namespace engine {

template <class T>
class Result {
  public:
    Result(T value) : value_(std::move(value)) {}  // NOLINT: a value converts to success
    static Result Fail(std::string error) {
        Result r;
        r.error_ = std::move(error);
        return r;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    T&& value() && { return std::move(*value_); }
    const T& operator*() const& { return *value_; }
    T& operator*() & { return *value_; }
    const T* operator->() const { return &*value_; }
    T* operator->() { return &*value_; }
    T value_or(T fallback) const { return ok() ? *value_ : std::move(fallback); }
    // Empty on success.
    const std::string& error() const { return error_; }

  private:
    Result() = default;
    std::optional<T> value_;
    std::string error_;
};

}  // namespace engine
