#pragma once
// Errors travel as values: a short English text that stays inside the server.
#include <string>
#include <utility>

namespace yaro {

template <class T>
struct Result {
  T value{};
  std::string err;  // empty: success
  bool ok() const { return err.empty(); }
};

template <class T>
Result<T> success(T v) {
  return Result<T>{std::move(v), {}};
}

template <class T>
Result<T> failure(std::string err) {
  return Result<T>{T{}, std::move(err)};
}

}  // namespace yaro
