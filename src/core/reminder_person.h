#pragma once
// A reminder's words as said back to the user: "اكلم ماما" becomes "تكلم ماما".
#include <string>

namespace yaro {

// The first word, when it is a common first-person verb (alone or with an object pronoun:
// "اكلمه"), in the second person; "بتاعي", "عندي", "ليا", "بيا" anywhere become "بتاعك",
// "عندك", "ليك", "بيك". Any other word stays as said.
std::string secondPerson(const std::string& text);

}  // namespace yaro
