#pragma once
// The words of sums said aloud: operators, Egyptian and English number words, the words that
// only ask ("احسب", "كام", "what is") and the units a sum may convert between.
#include <optional>
#include <string_view>

namespace yaro {

enum class SumOp { add, sub, mul, div, pow, sqrt, percent, of, open, close, paren };

// What one normalised word (or the head of a short phrase) means in a sum.
struct SumWord {
  enum class Kind { op, number, scale, half, quarter, asking } kind;
  SumOp op = SumOp::add;
  long long value = 0;  // number: its value; scale: 100, 1000, 1000000
};

// The meaning of `word` (normalised), with a leading «و» of a number word taken off; nothing
// when the word has no place in a sum.
std::optional<SumWord> sumWord(std::string_view word);

// Two-word phrases read as one word («في الميه», «اقفل قوس», "divided by", "square root").
// `words` is how many the phrase takes (1 or 2).
std::optional<SumWord> sumPhrase(std::string_view first, std::string_view second, int& words);

enum class Dimension { length, weight, temperature };

// A unit a conversion names. `factor` converts to the dimension's base (metre, kilogram);
// temperatures convert through their own formula. «كيلو» alone is a kilometre or a kilogram as
// the other unit decides.
struct SumUnit {
  std::string_view spoken;  // as said back
  Dimension dimension;
  double factor;
  bool kilo = false;  // «كيلو» alone: either dimension
};
std::optional<SumUnit> sumUnit(std::string_view word);

}  // namespace yaro
