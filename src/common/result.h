#pragma once
// Errors travel as values: a short English text that stays inside the server. A result holds
// either its value or its error; reading the value of a failed result, or the error of a
// successful one, throws, so a failure can never be read as an empty success (the server turns
// the throw into a 500 for that request alone).
//
// Passing a failure up is `YARO_TRY(f());` or `YARO_TRY_ASSIGN(auto x, g());`; a status left
// unread on purpose goes through `ignoreStatus(f(), "why")`, never a bare `(void)` cast.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace yaro {

// The error side of a result; converts to any Result<T> and to Status.
struct Failure {
  std::string text;
};

inline Failure failure(std::string text) { return Failure{std::move(text)}; }
// Kept for call sites that name the value type; the type is not needed.
template <class T>
Failure failure(std::string text) {
  return Failure{std::move(text)};
}

namespace detail {
[[noreturn]] inline void misread(const char* what) { throw std::logic_error(what); }
}  // namespace detail

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T v) : v_(std::in_place_index<0>, std::move(v)) {}  // NOLINT: implicit by design
  Result(Failure f) : v_(std::in_place_index<1>, std::move(f.text)) {}  // NOLINT

  bool ok() const { return v_.index() == 0; }
  const T& value() const& {
    if (!ok()) detail::misread("value of a failed result");
    return std::get<0>(v_);
  }
  T& value() & {
    if (!ok()) detail::misread("value of a failed result");
    return std::get<0>(v_);
  }
  T&& value() && {
    if (!ok()) detail::misread("value of a failed result");
    return std::get<0>(std::move(v_));
  }
  const std::string& error() const {
    if (ok()) detail::misread("error of a successful result");
    return std::get<1>(v_);
  }

 private:
  std::variant<T, std::string> v_;
};

// The outcome of an operation that has no value: success, or an error text.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Failure f) : err_(std::move(f.text)), failed_(true) {}  // NOLINT: implicit by design

  bool ok() const { return !failed_; }
  const std::string& error() const {
    if (!failed_) detail::misread("error of a successful status");
    return err_;
  }

 private:
  std::string err_;
  bool failed_ = false;
};

template <class T>
Result<T> success(T v) {
  return Result<T>(std::move(v));
}

// Drops the outcome of a call whose failure changes nothing for the caller; `why` is a
// non-empty literal that says so where the call is read (it is not used at run time).
template <std::size_t N>
void ignoreStatus(const Status& /*status*/, [[maybe_unused]] const char (&why)[N]) {
  static_assert(N > 1, "say why the status is ignored");
}
template <class T, std::size_t N>
void ignoreStatus(const Result<T>& /*result*/, [[maybe_unused]] const char (&why)[N]) {
  static_assert(N > 1, "say why the result is ignored");
}

}  // namespace yaro

// Evaluates `expr` (a Status or a Result) once; on failure returns its error from the enclosing
// function, whose return type is a Status or any Result.
#define YARO_TRY(expr)                                      \
  do {                                                      \
    if (auto yaroTryOutcome = (expr); !yaroTryOutcome.ok()) \
      return ::yaro::failure(yaroTryOutcome.error());       \
  } while (false)

// Evaluates `expr` (a Result) once; on failure returns its error from the enclosing function,
// else declares or assigns `lhs` from its value, moved out: `YARO_TRY_ASSIGN(auto x, f());`.
// Three statements, so never the body of an unbraced `if`.
#define YARO_TRY_ASSIGN(lhs, expr) \
  YARO_TRY_ASSIGN_WITH_(YARO_TRY_JOIN_(yaroTryResult, __LINE__), lhs, expr)
#define YARO_TRY_JOIN_(a, b) YARO_TRY_JOIN2_(a, b)
#define YARO_TRY_JOIN2_(a, b) a##b
// `lhs` may be a declaration and `tmp` names one: parentheses would break both.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define YARO_TRY_ASSIGN_WITH_(tmp, lhs, expr)         \
  auto tmp = (expr);                                  \
  if (!tmp.ok()) return ::yaro::failure(tmp.error()); \
  lhs = std::move(tmp).value()
// NOLINTEND(bugprone-macro-parentheses)
