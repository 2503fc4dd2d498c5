#pragma once
// Sums said aloud: «احسب 15 في 23», «كام 20% من 350», «ميه وخمسين على 3», "what is 12 times 7",
// «10 ميل كام كيلو». Pure: the sentence is computed from the words alone.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace yaro {

// The most tokens and the deepest brackets a sum may have; past them it is refused whole.
inline constexpr std::size_t kMaxSumTokens = 400;
inline constexpr std::size_t kMaxSumDepth = 50;

inline constexpr const char* kSumOverflow = "الرقم كبير أوي يا دابيل.";
inline constexpr const char* kSumDivideByZero = "مينفعش أقسم على صفر.";
inline constexpr const char* kSumTooLong = "العملية دي طويلة أوي يا دابيل، قولها حتة حتة.";
inline constexpr const char* kSumNegativeRoot = "مينفعش أجيب جذر لرقم سالب.";

// The reply to `said` (the utterance as received) when the whole of it, past words that only
// ask, is a sum or a unit conversion: "15 في 23 بـ 345."; nothing when it is not one.
std::optional<std::string> sumReply(std::string_view said);

// A result as said back: an integer in digits, else at most 4 decimals after «٫».
std::string sumNumber(double value);

}  // namespace yaro
