#include "core/reminder_person.h"

#include <map>
#include <optional>
#include <vector>

#include "core/normalize.h"
#include "core/text_words.h"

namespace yaro {
namespace {

// First person as people say it, then as the reply says it back. Keys are normalised when the
// table is built, so they are written here as people write them.
constexpr const char* kVerbs[][2] = {
    {"اكلم", "تكلم"},   {"اتصل", "تتصل"},     {"اخد", "تاخد"},    {"اروح", "تروح"},
    {"اشتري", "تشتري"}, {"انزل", "تنزل"},     {"اصحى", "تصحى"},   {"اجيب", "تجيب"},
    {"اكل", "تاكل"},    {"اشرب", "تشرب"},     {"انام", "تنام"},   {"اقوم", "تقوم"},
    {"اذاكر", "تذاكر"}, {"اكتب", "تكتب"},     {"اقرا", "تقرا"},   {"ابعت", "تبعت"},
    {"ارد", "ترد"},     {"ادفع", "تدفع"},     {"اغسل", "تغسل"},   {"اطبخ", "تطبخ"},
    {"انضف", "تنضف"},   {"اكوي", "تكوي"},     {"البس", "تلبس"},   {"اخرج", "تخرج"},
    {"ارجع", "ترجع"},   {"اجي", "تيجي"},      {"اسافر", "تسافر"}, {"احجز", "تحجز"},
    {"اسأل", "تسأل"},   {"اقول", "تقول"},     {"افتكر", "تفتكر"}, {"اشوف", "تشوف"},
    {"اسمع", "تسمع"},   {"اتفرج", "تتفرج"},   {"العب", "تلعب"},   {"اصلي", "تصلي"},
    {"اتوضى", "تتوضى"}, {"اصوم", "تصوم"},     {"افطر", "تفطر"},   {"اتغدى", "تتغدى"},
    {"اتعشى", "تتعشى"}, {"اخلص", "تخلص"},     {"ابدأ", "تبدأ"},   {"اقفل", "تقفل"},
    {"افتح", "تفتح"},   {"اطفي", "تطفي"},     {"اشغل", "تشغل"},   {"اشحن", "تشحن"},
    {"اركب", "تركب"},   {"امشي", "تمشي"},     {"اجري", "تجري"},   {"اتمرن", "تتمرن"},
    {"ارتاح", "ترتاح"}, {"اغير", "تغير"},     {"اصلح", "تصلح"},   {"ارتب", "ترتب"},
    {"اجهز", "تجهز"},   {"احضر", "تحضر"},     {"اقابل", "تقابل"}, {"ازور", "تزور"},
    {"اودي", "تودي"},   {"اوصل", "توصل"},     {"اسقي", "تسقي"},   {"ادي", "تدي"},
    {"اسلم", "تسلم"},   {"ارفع", "ترفع"},     {"انقل", "تنقل"},   {"احفظ", "تحفظ"},
    {"امسح", "تمسح"},   {"احول", "تحول"},     {"اسحب", "تسحب"},   {"اجدد", "تجدد"},
    {"اطلب", "تطلب"},   {"اراجع", "تراجع"},   {"احل", "تحل"},     {"ادور", "تدور"},
    {"ابص", "تبص"},     {"اتابع", "تتابع"},   {"اكمل", "تكمل"},   {"احط", "تحط"},
    {"اشيل", "تشيل"},   {"ارمي", "ترمي"},     {"اوقف", "توقف"},   {"اسيب", "تسيب"},
    {"الحق", "تلحق"},   {"اطلع", "تطلع"},     {"ادخل", "تدخل"},   {"اقعد", "تقعد"},
    {"اتكلم", "تتكلم"}, {"اشكر", "تشكر"},     {"اعتذر", "تعتذر"}, {"اهني", "تهني"},
    {"اعزي", "تعزي"},   {"اسخن", "تسخن"},     {"ارسم", "ترسم"},   {"اصور", "تصور"},
    {"اسجل", "تسجل"},   {"احمل", "تحمل"},     {"اشتغل", "تشتغل"}, {"اتعلم", "تتعلم"},
    {"اعمل", "تعمل"},   {"ابلغ", "تبلغ"},     {"افكر", "تفكر"},   {"اطمن", "تطمن"},
    {"اتطمن", "تتطمن"}, {"استحمى", "تستحمى"}, {"احلق", "تحلق"},   {"اكشف", "تكشف"},
    {"ابدل", "تبدل"},   {"اسلف", "تسلف"},     {"اقبض", "تقبض"},   {"اصرف", "تصرف"},
    {"اعدي", "تعدي"},   {"اعدل", "تعدل"},     {"اطبع", "تطبع"},   {"امضي", "تمضي"},
    {"اقدم", "تقدم"},   {"اجاوب", "تجاوب"},   {"اخبز", "تخبز"},   {"اقلب", "تقلب"},
    {"اسدد", "تسدد"},   {"اعزم", "تعزم"},     {"اوضب", "توضب"},
};

// Object pronouns a verb may carry ("اكلمه", "اجيبها"); the reply keeps them.
constexpr const char* kObjectSuffixes[] = {"هم", "ها", "ه", "ك", "لها", "له", "لهم"};

// Whole words that belong to the user, said back as the user's.
constexpr const char* kMine[][2] = {
    {"بتاعي", "بتاعك"}, {"بتاعتي", "بتاعتك"}, {"بتوعي", "بتوعك"},
    {"عندي", "عندك"},   {"ليا", "ليك"},       {"بيا", "بيك"},
};

const std::map<std::string, std::string>& verbTable() {
  static const std::map<std::string, std::string> m = [] {
    std::map<std::string, std::string> out;
    for (const auto& v : kVerbs) out.emplace(normalize(v[0]), v[1]);
    return out;
  }();
  return m;
}

const std::map<std::string, std::string>& mineTable() {
  static const std::map<std::string, std::string> m = [] {
    std::map<std::string, std::string> out;
    for (const auto& v : kMine) out.emplace(normalize(v[0]), v[1]);
    return out;
  }();
  return m;
}

// The verb in the second person, with the object pronoun it carried; nothing when not a verb.
std::optional<std::string> verbSecondPerson(const std::string& word) {
  const std::string n = normalize(word);
  const auto& verbs = verbTable();
  if (const auto it = verbs.find(n); it != verbs.end()) return it->second;
  for (const char* suffix : kObjectSuffixes) {
    const std::string s = suffix;
    if (n.size() <= s.size() || n.compare(n.size() - s.size(), s.size(), s) != 0) continue;
    if (const auto it = verbs.find(n.substr(0, n.size() - s.size())); it != verbs.end())
      return it->second + s;
  }
  return std::nullopt;
}

}  // namespace

std::string secondPerson(const std::string& text) {
  std::vector<std::string> words = wordsAtSpaces(text);
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i == 0) {
      if (const auto v = verbSecondPerson(words[0])) {
        words[0] = *v;
        continue;
      }
    }
    const auto& mine = mineTable();
    if (const auto it = mine.find(normalize(words[i])); it != mine.end()) words[i] = it->second;
  }
  std::string out;
  for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

}  // namespace yaro
