#include "core/sum_parse.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

#include "common/utf8.h"
#include "core/normalize.h"
#include "core/sum_words.h"

namespace yaro {
namespace {

using K = SumWord::Kind;

// A value kept exact while it is an integer that fits 64 bits.
struct Num {
  bool exact = true;
  std::int64_t i = 0;
  double d = 0;
  double real() const { return exact ? static_cast<double>(i) : d; }
};

Num exactNum(std::int64_t v) { return Num{true, v, 0}; }
Num realNum(double v) {
  // A real result that is a whole number in range goes back to exact.
  if (std::isfinite(v) && std::fabs(v) < 9e15 && v == std::floor(v))
    return exactNum(static_cast<std::int64_t>(v));
  return Num{false, 0, v};
}

enum class Fault { none, overflow, divideByZero, negativeRoot, tooLong };

struct Token {
  enum class Kind { number, op, unit } kind = Kind::number;
  Num value;
  SumOp op = SumOp::add;
  SumUnit unit{};
};

// ---- Reading the words ------------------------------------------------------------------

int digitValue(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 0x660 && c <= 0x669) return static_cast<int>(c - 0x660);  // ٠-٩
  if (c >= 0x6F0 && c <= 0x6F9) return static_cast<int>(c - 0x6F0);  // ۰-۹
  return -1;
}

bool isLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'' ||
         (c >= 0x620 && c <= 0x64A) || (c >= 0x64B && c <= 0x652) || c == 0x640 ||
         (c >= 0x671 && c <= 0x6D3);
}

// One piece of the text: a number in digits, a symbol, or a normalised word.
struct Piece {
  enum class Kind { digits, symbol, word } kind;
  std::string text;  // the word, or the symbol's ASCII stand-in
  Num value;
};

// Splits `said` into pieces; false when a character has no place in a sum.
bool splitPieces(std::string_view said, std::vector<Piece>& out) {
  std::size_t pos = 0;
  while (pos < said.size()) {
    std::size_t at = pos;
    const char32_t c = utf8::decode(said, pos);
    if (utf8::isSpace(c) || c == '?' || c == 0x061F || c == '=' || c == '!' || c == 0x060C ||
        c == ',')
      continue;
    if (digitValue(c) >= 0) {
      // Digits, with «.» or «٫» before more digits as the decimal point.
      std::string digits;
      std::string fraction;
      bool inFraction = false;
      pos = at;
      while (pos < said.size()) {
        std::size_t next = pos;
        const char32_t d = utf8::decode(said, next);
        if (digitValue(d) >= 0) {
          (inFraction ? fraction : digits) += static_cast<char>('0' + digitValue(d));
          pos = next;
          continue;
        }
        std::size_t after = next;
        if (!inFraction && (d == '.' || d == 0x066B) && after < said.size() &&
            digitValue(utf8::decode(said, after)) >= 0) {
          inFraction = true;
          pos = next;
          continue;
        }
        break;
      }
      Piece p{Piece::Kind::digits, digits, {}};
      if (fraction.empty() && digits.size() <= 18) {
        p.value = exactNum(std::stoll(digits));
      } else {
        std::string literal = digits;
        if (!fraction.empty()) literal.append(".").append(fraction);
        const double v = std::stod(literal);
        p.value = fraction.empty() ? Num{false, 0, v} : realNum(v);
      }
      out.push_back(std::move(p));
      continue;
    }
    if (isLetter(c)) {
      pos = at;
      std::size_t end = pos;
      while (end < said.size()) {
        std::size_t next = end;
        if (!isLetter(utf8::decode(said, next))) break;
        end = next;
      }
      out.push_back(Piece{Piece::Kind::word, normalize(said.substr(pos, end - pos)), {}});
      pos = end;
      continue;
    }
    const char* symbol = nullptr;
    switch (c) {
      case '+':
        symbol = "+";
        break;
      case '-':
      case 0x2212:
        symbol = "-";
        break;
      case '*':
      case 0xD7:
        symbol = "*";
        break;
      case '/':
      case 0xF7:
        symbol = "/";
        break;
      case '^':
        symbol = "^";
        break;
      case '%':
      case 0x066A:
        symbol = "%";
        break;
      case '(':
        symbol = "(";
        break;
      case ')':
        symbol = ")";
        break;
      case 0x221A:
        symbol = "r";
        break;
      default:
        return false;
    }
    out.push_back(Piece{Piece::Kind::symbol, symbol, {}});
  }
  return true;
}

SumOp symbolOp(const std::string& s) {
  switch (s[0]) {
    case '+':
      return SumOp::add;
    case '-':
      return SumOp::sub;
    case '*':
      return SumOp::mul;
    case '/':
      return SumOp::div;
    case '^':
      return SumOp::pow;
    case '%':
      return SumOp::percent;
    case '(':
      return SumOp::open;
    case ')':
      return SumOp::close;
    default:
      return SumOp::sqrt;
  }
}

std::optional<SumUnit> unitOf(const std::string& word) {
  if (auto u = sumUnit(word)) return u;
  for (const std::string_view lead : {"بال", "لل", "ال", "ب", "ل"})
    if (word.size() > lead.size() && word.compare(0, lead.size(), lead) == 0)
      if (auto u = sumUnit(std::string_view(word).substr(lead.size()))) return u;
  return std::nullopt;
}

// Number words in a row («ميه وخمسين», «2 ونص», "one hundred twenty") become one number.
struct NumberRun {
  long double total = 0;
  long double current = 0;
  long double lastScale = 0;
  bool any = false;
  bool fromDigits = false;
  bool whole = true;  // no halves or quarters

  bool add(const SumWord& w) {
    switch (w.kind) {
      case K::number:
        current += static_cast<long double>(w.value);
        lastScale = 0;
        break;
      case K::scale:
        if (w.value == 100) {
          current = (current == 0 ? 1 : current) * 100;
        } else {
          total += (current == 0 ? 1 : current) * static_cast<long double>(w.value);
          current = 0;
        }
        lastScale = static_cast<long double>(w.value);
        break;
      case K::half:
      case K::quarter: {
        if (!any) return false;
        const long double part = w.kind == K::half ? 0.5L : 0.25L;
        current += lastScale > 0 ? lastScale * part : part;
        whole = whole && lastScale > 0;
        lastScale = 0;
        break;
      }
      case K::op:
      case K::asking:
        return false;
    }
    any = true;
    return true;
  }
  Num value() const {
    const long double v = total + current;
    if (whole && v < 9e18L) return exactNum(static_cast<std::int64_t>(v));
    return realNum(static_cast<double>(v));
  }
};

// The tokens of a sum, or nothing when a word has no place in one.
std::optional<std::vector<Token>> readTokens(std::string_view said) {
  std::vector<Piece> pieces;
  if (!splitPieces(said, pieces)) return std::nullopt;
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < pieces.size();) {
    const Piece& p = pieces[i];
    if (p.kind == Piece::Kind::symbol) {
      tokens.push_back(Token{Token::Kind::op, {}, symbolOp(p.text), {}});
      ++i;
      continue;
    }
    // A number, in digits or words, and the number words that follow it.
    NumberRun run;
    std::size_t j = i;
    if (p.kind == Piece::Kind::digits) {
      run.any = run.fromDigits = true;
      run.whole = p.value.exact;
      run.current = p.value.exact ? static_cast<long double>(p.value.i) : p.value.d;
      ++j;
    }
    for (; j < pieces.size() && pieces[j].kind == Piece::Kind::word; ++j) {
      const auto w = sumWord(pieces[j].text);
      if (!w) break;
      // "two thousand and five"
      if (w->kind == K::asking && pieces[j].text == "and" && run.any) continue;
      if (run.fromDigits && w->kind == K::number) break;
      if (!run.add(*w)) break;
    }
    if (run.any) {
      Num v = run.value();
      if (run.fromDigits && j == i + 1) v = p.value;
      tokens.push_back(Token{Token::Kind::number, v, SumOp::add, {}});
      i = j;
      continue;
    }
    int words = 1;
    // Assigned, not chosen with ?: — that would make a temporary string for the view to outlive.
    std::string_view second;
    if (i + 1 < pieces.size() && pieces[i + 1].kind == Piece::Kind::word)
      second = pieces[i + 1].text;
    if (const auto unit = unitOf(p.text)) {
      tokens.push_back(Token{Token::Kind::unit, {}, SumOp::add, *unit});
      ++i;
      continue;
    }
    const auto w = sumPhrase(p.text, second, words);
    if (!w) return std::nullopt;
    if (w->kind == K::op)
      tokens.push_back(Token{Token::Kind::op, {}, w->op, {}});
    else if (w->kind != K::asking)
      return std::nullopt;  // «نص» alone
    i += static_cast<std::size_t>(words);
  }
  return tokens;
}

// ---- Computing --------------------------------------------------------------------------

constexpr double kLimit = 9.2e18;

Num checked(double v, Fault& fault) {
  if (!std::isfinite(v) || std::fabs(v) >= kLimit) fault = Fault::overflow;
  return realNum(v);
}

Num apply(SumOp op, const Num& a, const Num& b, Fault& fault) {
  std::int64_t r = 0;
  switch (op) {
    case SumOp::add:
      if (a.exact && b.exact)
        return __builtin_add_overflow(a.i, b.i, &r) ? (fault = Fault::overflow, a) : exactNum(r);
      return checked(a.real() + b.real(), fault);
    case SumOp::sub:
      if (a.exact && b.exact)
        return __builtin_sub_overflow(a.i, b.i, &r) ? (fault = Fault::overflow, a) : exactNum(r);
      return checked(a.real() - b.real(), fault);
    case SumOp::mul:
      if (a.exact && b.exact)
        return __builtin_mul_overflow(a.i, b.i, &r) ? (fault = Fault::overflow, a) : exactNum(r);
      return checked(a.real() * b.real(), fault);
    case SumOp::div:
      if (b.real() == 0) {
        fault = Fault::divideByZero;
        return a;
      }
      if (a.exact && b.exact && !(a.i == std::numeric_limits<std::int64_t>::min() && b.i == -1) &&
          a.i % b.i == 0)
        return exactNum(a.i / b.i);
      return checked(a.real() / b.real(), fault);
    case SumOp::pow: {
      if (a.exact && b.exact && b.i >= 0) {
        if (a.i == 0 || a.i == 1) return exactNum(b.i == 0 ? 1 : a.i);
        if (a.i == -1) return exactNum(b.i % 2 == 0 ? 1 : -1);
        // |a| >= 2 overflows within 63 steps.
        std::int64_t acc = 1;
        for (std::int64_t k = 0; k < b.i; ++k)
          if (__builtin_mul_overflow(acc, a.i, &acc)) {
            fault = Fault::overflow;
            return a;
          }
        return exactNum(acc);
      }
      return checked(std::pow(a.real(), b.real()), fault);
    }
    // Not binary: the parser never applies these.
    case SumOp::sqrt:
    case SumOp::percent:
    case SumOp::of:
    case SumOp::open:
    case SumOp::close:
    case SumOp::paren:
      return a;
  }
  return a;
}

std::string spoken(const Num& n) { return n.exact ? std::to_string(n.i) : sumNumber(n.d); }

class Parser {
 public:
  explicit Parser(const std::vector<Token>& t) : t_(t) {}

  std::optional<Num> whole() {
    auto v = expr();
    if (!v || at_ != t_.size() || depth_ != 0) return fault_ == Fault::none ? std::nullopt : v;
    return v;
  }
  Fault fault() const { return fault_; }
  const std::string& echo() const { return echo_; }
  bool operated() const { return operated_; }

 private:
  bool isOp(SumOp op) const {
    return at_ < t_.size() && t_[at_].kind == Token::Kind::op && t_[at_].op == op;
  }
  void say(const std::string& s) {
    if (!echo_.empty() && echo_.back() != '(' && s != "%" && s != ")") echo_ += ' ';
    echo_ += s;
  }
  void said(SumOp op) {
    operated_ = true;
    switch (op) {
      case SumOp::add:
        say("زائد");
        break;
      case SumOp::sub:
        say("ناقص");
        break;
      case SumOp::mul:
        say("في");
        break;
      case SumOp::div:
        say("على");
        break;
      case SumOp::pow:
        say("أس");
        break;
      case SumOp::sqrt:
        say("جذر");
        break;
      case SumOp::percent:
        say("%");
        break;
      case SumOp::of:
        say("من");
        break;
      // Brackets are echoed where they are read.
      case SumOp::open:
      case SumOp::close:
      case SumOp::paren:
        break;
    }
  }

  std::optional<Num> expr() {
    auto left = term();
    while (left && fault_ == Fault::none && (isOp(SumOp::add) || isOp(SumOp::sub))) {
      const SumOp op = t_[at_++].op;
      said(op);
      const auto right = term();
      if (!right) return std::nullopt;
      left = apply(op, *left, *right, fault_);
    }
    return left;
  }
  std::optional<Num> term() {
    auto left = power();
    while (left && fault_ == Fault::none && (isOp(SumOp::mul) || isOp(SumOp::div))) {
      const SumOp op = t_[at_++].op;
      said(op);
      const auto right = power();
      if (!right) return std::nullopt;
      left = apply(op, *left, *right, fault_);
    }
    return left;
  }
  std::optional<Num> power() {
    auto base = unary();
    if (base && fault_ == Fault::none && isOp(SumOp::pow)) {
      ++at_;
      said(SumOp::pow);
      const auto exponent = unary();
      if (!exponent) return std::nullopt;
      return apply(SumOp::pow, *base, *exponent, fault_);
    }
    return base;
  }
  std::optional<Num> unary() {
    if (isOp(SumOp::sub)) {
      ++at_;
      said(SumOp::sub);
      const auto v = unary();
      if (!v) return std::nullopt;
      return apply(SumOp::sub, exactNum(0), *v, fault_);
    }
    if (isOp(SumOp::sqrt)) {
      ++at_;
      said(SumOp::sqrt);
      const auto v = unary();
      if (!v) return std::nullopt;
      if (v->real() < 0) {
        fault_ = Fault::negativeRoot;
        return v;
      }
      if (v->exact) {
        const auto r = static_cast<std::int64_t>(std::llround(std::sqrt(v->real())));
        if (r * r == v->i) return exactNum(r);
      }
      return realNum(std::sqrt(v->real()));
    }
    return percent();
  }
  // «20%», «20% من 350»
  std::optional<Num> percent() {
    auto v = primary();
    if (!v || !isOp(SumOp::percent)) return v;
    ++at_;
    said(SumOp::percent);
    if (isOp(SumOp::of)) {
      ++at_;
      said(SumOp::of);
      const auto whole = unary();
      if (!whole) return std::nullopt;
      const Num product = apply(SumOp::mul, *v, *whole, fault_);
      return apply(SumOp::div, product, exactNum(100), fault_);
    }
    return apply(SumOp::div, *v, exactNum(100), fault_);
  }
  std::optional<Num> primary() {
    if (at_ >= t_.size()) return std::nullopt;
    const Token& tok = t_[at_];
    if (tok.kind == Token::Kind::number) {
      ++at_;
      if (!tok.value.exact && std::fabs(tok.value.d) >= kLimit) fault_ = Fault::overflow;
      say(spoken(tok.value));
      return tok.value;
    }
    if (tok.kind == Token::Kind::op && (tok.op == SumOp::open || tok.op == SumOp::paren)) {
      if (++depth_ > kMaxSumDepth) {
        fault_ = Fault::tooLong;
        return std::nullopt;
      }
      ++at_;
      say("(");
      auto v = expr();
      if (!v) return std::nullopt;
      if (!(isOp(SumOp::close) || isOp(SumOp::paren))) return std::nullopt;
      ++at_;
      --depth_;
      say(")");
      return v;
    }
    return std::nullopt;
  }

  const std::vector<Token>& t_;
  std::size_t at_ = 0;
  std::size_t depth_ = 0;
  Fault fault_ = Fault::none;
  std::string echo_;
  bool operated_ = false;
};

// «10 ميل كام كيلو», «كام كيلو في 10 ميل»: a number, the unit it is in and the unit asked for.
std::optional<std::string> conversion(const std::vector<Token>& t) {
  const Token* number = nullptr;
  const Token* from = nullptr;
  const Token* to = nullptr;
  using TK = Token::Kind;
  if (t.size() == 3 && t[0].kind == TK::number && t[1].kind == TK::unit && t[2].kind == TK::unit) {
    number = &t[0], from = &t[1], to = &t[2];
  } else if (t.size() == 4 && t[0].kind == TK::unit && t[1].kind == TK::op &&
             t[1].op == SumOp::mul && t[2].kind == TK::number && t[3].kind == TK::unit) {
    to = &t[0], number = &t[2], from = &t[3];
  } else {
    return std::nullopt;
  }
  SumUnit a = from->unit;
  SumUnit b = to->unit;
  if (a.kilo && b.kilo) return std::nullopt;
  if (a.kilo) a = SumUnit{a.spoken, b.dimension, b.dimension == Dimension::weight ? 1.0 : 1000.0};
  if (b.kilo) b = SumUnit{b.spoken, a.dimension, a.dimension == Dimension::weight ? 1.0 : 1000.0};
  if (a.dimension != b.dimension || a.spoken == b.spoken) return std::nullopt;
  const double x = number->value.real();
  double y = 0;
  if (a.dimension == Dimension::temperature) {
    const double celsius = a.factor == 0 ? (x - 32) * 5 / 9 : x;
    y = b.factor == 0 ? celsius * 9 / 5 + 32 : celsius;
  } else {
    y = x * a.factor / b.factor;
  }
  if (!std::isfinite(y) || std::fabs(y) >= kLimit) return std::string(kSumOverflow);
  return sumNumber(x) + " " + std::string(a.spoken) + " بـ " + sumNumber(y) + " " +
         std::string(b.spoken) + ".";
}

}  // namespace

std::string sumNumber(double value) {
  if (std::fabs(value) < 1e15 && value == std::floor(value))
    return std::to_string(static_cast<long long>(value));
  char buf[400];
  if (std::fabs(value) >= 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return buf;
  }
  std::snprintf(buf, sizeof buf, "%.4f", value);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  const auto dot = s.find('.');
  if (dot != std::string::npos) s.replace(dot, 1, "٫");
  return s;
}

std::optional<std::string> sumReply(std::string_view said) {
  auto tokens = readTokens(said);
  if (!tokens || tokens->empty()) return std::nullopt;
  if (tokens->size() > kMaxSumTokens) return std::string(kSumTooLong);
  if (auto converted = conversion(*tokens)) return converted;
  Parser parser(*tokens);
  const auto value = parser.whole();
  switch (parser.fault()) {
    case Fault::overflow:
      return std::string(kSumOverflow);
    case Fault::divideByZero:
      return std::string(kSumDivideByZero);
    case Fault::negativeRoot:
      return std::string(kSumNegativeRoot);
    case Fault::tooLong:
      return std::string(kSumTooLong);
    case Fault::none:
      break;
  }
  if (!value || !parser.operated()) return std::nullopt;
  return parser.echo() + " بـ " + spoken(*value) + ".";
}

}  // namespace yaro
