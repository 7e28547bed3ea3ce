// A value or the text of why there is none: the failure type used across the program.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace tessel {

// Wraps a failure value so that Result<T, E> can be built from it even when T and E are alike.
template <class E>
struct Failure {
  E error;
};

template <class E = std::string>
Failure<std::decay_t<E>> fail(E&& error) {
  return {std::forward<E>(error)};
}

inline Failure<std::string> fail(const char* error) { return {std::string(error)}; }

template <class T, class E = std::string>
class [[nodiscard]] Result {
 public:
  using value_type = T;
  using error_type = E;

  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  // From anything the value type can be built from (e.g. one JSON flavour into another).
  template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, T> && !std::is_same_v<std::remove_cvref_t<U>, Result> &&
             std::is_constructible_v<T, U &&>)
  Result(U&& value) : state_(std::in_place_index<0>, T(std::forward<U>(value))) {}
  template <class U>
    requires std::is_constructible_v<E, U&&>
  Result(Failure<U> failure) : state_(std::in_place_index<1>, std::move(failure.error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  E& error() & { return std::get<1>(state_); }
  const E& error() const& { return std::get<1>(state_); }
  E&& error() && { return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, E> state_;
};

// A result without a value.
struct Unit {
  bool operator==(const Unit&) const = default;
};

template <class E = std::string>
using Status = Result<Unit, E>;

inline constexpr Unit ok_unit{};

}  // namespace tessel
