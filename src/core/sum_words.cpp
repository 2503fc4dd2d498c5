#include "core/sum_words.h"

#include <array>
#include <utility>

namespace yaro {
namespace {

using K = SumWord::Kind;

struct Entry {
  std::string_view word;
  SumWord meaning;
};

SumWord num(long long v) { return SumWord{K::number, SumOp::add, v}; }
SumWord scale(long long v) { return SumWord{K::scale, SumOp::add, v}; }
SumWord op(SumOp o) { return SumWord{K::op, o, 0}; }
SumWord asking() { return SumWord{K::asking, SumOp::add, 0}; }

// Normalised forms: «ة» is «ه», «أ» is «ا», «ى» is «ي».
const std::array kWords = {
    // Operators.
    Entry{"زائد", op(SumOp::add)},
    Entry{"زايد", op(SumOp::add)},
    Entry{"زاد", op(SumOp::add)},
    Entry{"plus", op(SumOp::add)},
    Entry{"ناقص", op(SumOp::sub)},
    Entry{"minus", op(SumOp::sub)},
    Entry{"سالب", op(SumOp::sub)},
    Entry{"في", op(SumOp::mul)},
    Entry{"ضرب", op(SumOp::mul)},
    Entry{"times", op(SumOp::mul)},
    Entry{"x", op(SumOp::mul)},
    Entry{"على", op(SumOp::div)},
    Entry{"علي", op(SumOp::div)},
    Entry{"قسمه", op(SumOp::div)},
    Entry{"over", op(SumOp::div)},
    Entry{"اس", op(SumOp::pow)},
    Entry{"اوس", op(SumOp::pow)},
    Entry{"جذر", op(SumOp::sqrt)},
    Entry{"sqrt", op(SumOp::sqrt)},
    Entry{"بالميه", op(SumOp::percent)},
    Entry{"percent", op(SumOp::percent)},
    Entry{"من", op(SumOp::of)},
    Entry{"of", op(SumOp::of)},
    Entry{"قوس", op(SumOp::paren)},
    // Egyptian number words.
    Entry{"صفر", num(0)},
    Entry{"واحد", num(1)},
    Entry{"واحده", num(1)},
    Entry{"اتنين", num(2)},
    Entry{"اثنين", num(2)},
    Entry{"تلاته", num(3)},
    Entry{"تلات", num(3)},
    Entry{"ثلاثه", num(3)},
    Entry{"اربعه", num(4)},
    Entry{"اربع", num(4)},
    Entry{"خمسه", num(5)},
    Entry{"خمس", num(5)},
    Entry{"سته", num(6)},
    Entry{"ست", num(6)},
    Entry{"سبعه", num(7)},
    Entry{"سبع", num(7)},
    Entry{"تمانيه", num(8)},
    Entry{"تمن", num(8)},
    Entry{"ثمانيه", num(8)},
    Entry{"تسعه", num(9)},
    Entry{"تسع", num(9)},
    Entry{"عشره", num(10)},
    Entry{"عشر", num(10)},
    Entry{"حداشر", num(11)},
    Entry{"اتناشر", num(12)},
    Entry{"تلتاشر", num(13)},
    Entry{"اربعتاشر", num(14)},
    Entry{"خمستاشر", num(15)},
    Entry{"ستاشر", num(16)},
    Entry{"سبعتاشر", num(17)},
    Entry{"تمنتاشر", num(18)},
    Entry{"تسعتاشر", num(19)},
    Entry{"عشرين", num(20)},
    Entry{"تلاتين", num(30)},
    Entry{"ثلاثين", num(30)},
    Entry{"اربعين", num(40)},
    Entry{"خمسين", num(50)},
    Entry{"ستين", num(60)},
    Entry{"سبعين", num(70)},
    Entry{"تمانين", num(80)},
    Entry{"ثمانين", num(80)},
    Entry{"تسعين", num(90)},
    Entry{"ميه", scale(100)},
    Entry{"مايه", scale(100)},
    Entry{"ميتين", num(200)},
    Entry{"تلتميه", num(300)},
    Entry{"ربعميه", num(400)},
    Entry{"خمسميه", num(500)},
    Entry{"ستميه", num(600)},
    Entry{"سبعميه", num(700)},
    Entry{"تمنميه", num(800)},
    Entry{"تسعميه", num(900)},
    Entry{"الف", scale(1000)},
    Entry{"الاف", scale(1000)},
    Entry{"تلاف", scale(1000)},
    Entry{"الفين", num(2000)},
    Entry{"مليون", scale(1000000)},
    Entry{"ملايين", scale(1000000)},
    Entry{"مليار", scale(1000000000)},
    Entry{"نص", SumWord{K::half, SumOp::add, 0}},
    Entry{"ربع", SumWord{K::quarter, SumOp::add, 0}},
    // English number words.
    Entry{"zero", num(0)},
    Entry{"one", num(1)},
    Entry{"two", num(2)},
    Entry{"three", num(3)},
    Entry{"four", num(4)},
    Entry{"five", num(5)},
    Entry{"six", num(6)},
    Entry{"seven", num(7)},
    Entry{"eight", num(8)},
    Entry{"nine", num(9)},
    Entry{"ten", num(10)},
    Entry{"eleven", num(11)},
    Entry{"twelve", num(12)},
    Entry{"thirteen", num(13)},
    Entry{"fourteen", num(14)},
    Entry{"fifteen", num(15)},
    Entry{"sixteen", num(16)},
    Entry{"seventeen", num(17)},
    Entry{"eighteen", num(18)},
    Entry{"nineteen", num(19)},
    Entry{"twenty", num(20)},
    Entry{"thirty", num(30)},
    Entry{"forty", num(40)},
    Entry{"fifty", num(50)},
    Entry{"sixty", num(60)},
    Entry{"seventy", num(70)},
    Entry{"eighty", num(80)},
    Entry{"ninety", num(90)},
    Entry{"hundred", scale(100)},
    Entry{"thousand", scale(1000)},
    Entry{"million", scale(1000000)},
    // Words that only ask.
    Entry{"احسب", asking()},
    Entry{"احسبلي", asking()},
    Entry{"لي", asking()},
    Entry{"كام", asking()},
    Entry{"بكام", asking()},
    Entry{"يعني", asking()},
    Entry{"يساوي", asking()},
    // The written forms: «كم يساوي 12 ضرب 7», «ما ناتج 15 في 3».
    Entry{"كم", asking()},
    Entry{"ما", asking()},
    Entry{"ناتج", asking()},
    Entry{"ايه", asking()},
    Entry{"قد", asking()},
    Entry{"هو", asking()},
    Entry{"يا", asking()},
    Entry{"يارو", asking()},
    Entry{"calculate", asking()},
    Entry{"what", asking()},
    Entry{"whats", asking()},
    Entry{"what's", asking()},
    Entry{"is", asking()},
    Entry{"equals", asking()},
    Entry{"how", asking()},
    Entry{"much", asking()},
    Entry{"and", asking()},
};

std::optional<SumWord> lookUp(std::string_view word) {
  for (const auto& e : kWords)
    if (e.word == word) return e.meaning;
  return std::nullopt;
}

}  // namespace

std::optional<SumWord> sumWord(std::string_view word) {
  if (auto found = lookUp(word)) return found;
  // «وخمسين», «ونص»: the «و» that joins a number's parts.
  constexpr std::string_view kAnd = "و";
  if (word.size() > kAnd.size() && word.substr(0, kAnd.size()) == kAnd) {
    auto joined = lookUp(word.substr(kAnd.size()));
    if (joined && joined->kind != K::op && joined->kind != K::asking) return joined;
  }
  return std::nullopt;
}

std::optional<SumWord> sumPhrase(std::string_view first, std::string_view second, int& words) {
  static const std::array<std::pair<std::pair<std::string_view, std::string_view>, SumWord>, 12>
      kPhrases = {{
          {{"في", "الميه"}, op(SumOp::percent)},
          {{"في", "المايه"}, op(SumOp::percent)},
          {{"افتح", "قوس"}, op(SumOp::open)},
          {{"اقفل", "قوس"}, op(SumOp::close)},
          {{"قفل", "قوس"}, op(SumOp::close)},
          {{"divided", "by"}, op(SumOp::div)},
          {{"multiplied", "by"}, op(SumOp::mul)},
          {{"to", "the"}, asking()},
          {{"power", "of"}, op(SumOp::pow)},
          {{"square", "root"}, op(SumOp::sqrt)},
          {{"root", "of"}, op(SumOp::sqrt)},
          {{"جذر", "تربيعي"}, op(SumOp::sqrt)},
      }};
  for (const auto& [pair, meaning] : kPhrases)
    if (pair.first == first && pair.second == second) {
      words = 2;
      return meaning;
    }
  words = 1;
  return sumWord(first);
}

std::optional<SumUnit> sumUnit(std::string_view word) {
  static const std::array<std::pair<std::string_view, SumUnit>, 24> kUnits = {{
      {"كيلو", {"كيلو", Dimension::length, 1000, true}},
      {"km", {"كيلو", Dimension::length, 1000}},
      {"كيلومتر", {"كيلو", Dimension::length, 1000}},
      {"kilometers", {"كيلو", Dimension::length, 1000}},
      {"ميل", {"ميل", Dimension::length, 1609.344}},
      {"اميال", {"ميل", Dimension::length, 1609.344}},
      {"miles", {"ميل", Dimension::length, 1609.344}},
      {"mile", {"ميل", Dimension::length, 1609.344}},
      {"متر", {"متر", Dimension::length, 1}},
      {"قدم", {"قدم", Dimension::length, 0.3048}},
      {"feet", {"قدم", Dimension::length, 0.3048}},
      {"بوصه", {"بوصة", Dimension::length, 0.0254}},
      {"انش", {"بوصة", Dimension::length, 0.0254}},
      {"kg", {"كيلو", Dimension::weight, 1}},
      {"كيلوجرام", {"كيلو", Dimension::weight, 1}},
      {"جرام", {"جرام", Dimension::weight, 0.001}},
      {"رطل", {"رطل", Dimension::weight, 0.45359237}},
      {"باوند", {"رطل", Dimension::weight, 0.45359237}},
      {"pounds", {"رطل", Dimension::weight, 0.45359237}},
      {"فهرنهايت", {"فهرنهايت", Dimension::temperature, 0}},
      {"fahrenheit", {"فهرنهايت", Dimension::temperature, 0}},
      {"سلزيوس", {"درجة مئوية", Dimension::temperature, 1}},
      {"مئويه", {"درجة مئوية", Dimension::temperature, 1}},
      {"celsius", {"درجة مئوية", Dimension::temperature, 1}},
  }};
  for (const auto& [w, unit] : kUnits)
    if (w == word) return unit;
  return std::nullopt;
}

}  // namespace yaro
