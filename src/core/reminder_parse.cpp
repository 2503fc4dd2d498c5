// Reading timer, alarm and reminder utterances: which of set, list or cancel, the kind, the time
// (a duration or a local clock time moved to the day it falls on) and the words to remember.
#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "common/utf8.h"
#include "core/day_words.h"
#include "core/lexicon.h"
#include "core/normalize.h"
#include "core/phrase_match.h"
#include "core/phrases.h"
#include "core/reminder_calendar.h"
#include "core/reminder_words.h"
#include "core/repeat_rule.h"
#include "core/text_words.h"

namespace yaro {
namespace {

using Words = std::vector<std::string>;

constexpr std::int64_t kSec = 1000;
constexpr std::int64_t kMin = 60 * kSec;
constexpr std::int64_t kHourMs = 60 * kMin;
constexpr std::int64_t kDayMs = 24 * kHourMs;
constexpr const char* kWaw = "و";

// One normalised word of the utterance and the said word it came from.
struct Piece {
  std::string w;
  std::size_t src;
};

// ---- Vocabulary (normalised forms) ----

const std::map<std::string, int>& numberWords() {
  static const std::map<std::string, int> m = {
      {"واحد", 1},       {"واحده", 1},     {"اتنين", 2},     {"اثنين", 2},    {"تلاته", 3},
      {"تلات", 3},       {"ثلاثه", 3},     {"ثلاث", 3},      {"اربعه", 4},    {"اربع", 4},
      {"خمسه", 5},       {"خمس", 5},       {"سته", 6},       {"ست", 6},       {"سبعه", 7},
      {"سبع", 7},        {"تمانيه", 8},    {"تماني", 8},     {"تمن", 8},      {"ثمانيه", 8},
      {"ثماني", 8},      {"تسعه", 9},      {"تسع", 9},       {"عشره", 10},    {"عشر", 10},
      {"حداشر", 11},     {"احداشر", 11},   {"اتناشر", 12},   {"اثناشر", 12},  {"تلتاشر", 13},
      {"تلاتاشر", 13},   {"اربعتاشر", 14}, {"اربعطاشر", 14}, {"خمستاشر", 15}, {"خمسطاشر", 15},
      {"ستاشر", 16},     {"سطاشر", 16},    {"سبعتاشر", 17},  {"سبعطاشر", 17}, {"تمنتاشر", 18},
      {"تمنطاشر", 18},   {"تسعتاشر", 19},  {"تسعطاشر", 19},  {"عشرين", 20},   {"تلاتين", 30},
      {"ثلاثين", 30},    {"اربعين", 40},   {"خمسين", 50},    {"ستين", 60},    {"one", 1},
      {"two", 2},        {"three", 3},     {"four", 4},      {"five", 5},     {"six", 6},
      {"seven", 7},      {"eight", 8},     {"nine", 9},      {"ten", 10},     {"eleven", 11},
      {"twelve", 12},    {"thirteen", 13}, {"fourteen", 14}, {"fifteen", 15}, {"sixteen", 16},
      {"seventeen", 17}, {"eighteen", 18}, {"nineteen", 19}, {"twenty", 20},  {"thirty", 30},
      {"forty", 40},     {"fifty", 50},    {"sixty", 60},
  };
  return m;
}

struct Unit {
  std::int64_t ms;
  int alone;  // how many a unit word means on its own: 1 (دقيقه), 2 (دقيقتين), 0 (needs a number)
};

const std::map<std::string, Unit>& unitWords() {
  static const std::map<std::string, Unit> m = {
      {"ثانيه", {kSec, 1}},    {"ثواني", {kSec, 0}},    {"ثانيتين", {kSec, 2}},
      {"دقيقه", {kMin, 1}},    {"دقايق", {kMin, 0}},    {"دقيقتين", {kMin, 2}},
      {"ساعه", {kHourMs, 1}},  {"ساعات", {kHourMs, 0}}, {"ساعتين", {kHourMs, 2}},
      {"يوم", {kDayMs, 1}},    {"ايام", {kDayMs, 0}},   {"يومين", {kDayMs, 2}},
      {"second", {kSec, 1}},   {"seconds", {kSec, 0}},  {"sec", {kSec, 1}},
      {"secs", {kSec, 0}},     {"minute", {kMin, 1}},   {"minutes", {kMin, 0}},
      {"min", {kMin, 1}},      {"mins", {kMin, 0}},     {"hour", {kHourMs, 1}},
      {"hours", {kHourMs, 0}}, {"hr", {kHourMs, 1}},    {"hrs", {kHourMs, 0}},
      {"day", {kDayMs, 1}},    {"days", {kDayMs, 0}},
  };
  return m;
}

// Fractions of a unit, as parts of 12 (نص 6, ربع 3, تلت 4).
const std::map<std::string, int>& fractionWords() {
  static const std::map<std::string, int> m = {
      {"نص", 6},   {"نصف", 6},   {"ربع", 3},   {"تلت", 4},   {"ثلث", 4},
      {"half", 6}, {"النصف", 6}, {"الربع", 3}, {"الثلث", 4}, {"quarter", 3}};
  return m;
}

// The written hours («الساعة السابعة والنصف»): an ordinal, eleven and twelve in two words.
const std::vector<std::pair<Words, int>>& ordinalHours() {
  static const std::vector<std::pair<Words, int>> v = {
      {{"الحاديه", "عشر"}, 11},  {{"الحاديه", "عشره"}, 11}, {{"الثانيه", "عشر"}, 12},
      {{"الثانيه", "عشره"}, 12}, {{"الواحده"}, 1},          {{"الثانيه"}, 2},
      {{"الثالثه"}, 3},          {{"الرابعه"}, 4},          {{"الخامسه"}, 5},
      {{"السادسه"}, 6},          {{"السابعه"}, 7},          {{"الثامنه"}, 8},
      {{"التاسعه"}, 9},          {{"العاشره"}, 10},
  };
  return v;
}

bool startsOrdinalHour(const std::string& w) {
  const auto& hours = ordinalHours();
  return std::any_of(hours.begin(), hours.end(),
                     [&](const auto& entry) { return entry.first.front() == w; });
}

enum class Part { morning, noon, afternoon, evening, night };

const std::vector<std::pair<Words, Part>>& partsOfDay() {
  static const std::vector<std::pair<Words, Part>> v = {
      {{"بعد", "الضهر"}, Part::afternoon},
      {{"بعد", "الظهر"}, Part::afternoon},
      {{"in", "the", "morning"}, Part::morning},
      {{"in", "the", "afternoon"}, Part::afternoon},
      {{"in", "the", "evening"}, Part::evening},
      {{"at", "night"}, Part::night},
      {{"الصبح"}, Part::morning},
      {{"الفجر"}, Part::morning},
      {{"بدري"}, Part::morning},
      {{"المسا"}, Part::evening},
      {{"بالليل"}, Part::night},
      {{"صباحا"}, Part::morning},
      {{"فجرا"}, Part::morning},
      {{"ظهرا"}, Part::noon},
      {{"عصرا"}, Part::afternoon},
      {{"ليلا"}, Part::night},
      {{"الصباح"}, Part::morning},
      {{"am"}, Part::morning},
      {{"الضهر"}, Part::noon},
      {{"الظهر"}, Part::noon},
      {{"العصر"}, Part::afternoon},
      {{"المغرب"}, Part::evening},
      {{"مساء"}, Part::evening},
      {{"مساءا"}, Part::evening},
      {{"بليل"}, Part::night},
      {{"الليل"}, Part::night},
      {{"pm"}, Part::evening},
  };
  return v;
}

struct Verb {
  Words words;
  ReminderKind kind;
  bool wake = false;  // a bare hour from 1 to 11 after it is in the morning
};

// The verbs a reminder utterance may start with.
const std::vector<Verb>& leadingVerbs() {
  static const std::vector<Verb> v = {
      {{"فكرني"}, ReminderKind::reminder},
      {{"تفكرني"}, ReminderKind::reminder},
      {{"ذكرني"}, ReminderKind::reminder},
      {{"تذكرني"}, ReminderKind::reminder},
      {{"نبهني"}, ReminderKind::reminder},
      {{"تنبهني"}, ReminderKind::reminder},
      {{"صحيني"}, ReminderKind::alarm, true},
      {{"تصحيني"}, ReminderKind::alarm, true},
      {{"ايقظني"}, ReminderKind::alarm, true},
      {{"remind", "me"}, ReminderKind::reminder},
      {{"wake", "me", "up"}, ReminderKind::alarm, true},
      {{"wake", "me"}, ReminderKind::alarm, true},
  };
  return v;
}

// Polite and addressing words said before the verb ("يا يارو ممكن تفكرني ...").
const std::vector<Words>& politeWords() {
  static const std::vector<Words> v = {
      {"يا", "يارو"}, {"يارو"},  {"ممكن"},   {"لو", "سمحت"}, {"لو", "سمحتي"}, {"من", "فضلك"},
      {"عايزك"},      {"عاوزك"}, {"please"}, {"hey"},        {"yaro"},        {"can", "you"},
  };
  return v;
}

struct Noun {
  ReminderKind kind;
  bool plural;
  // Bare «موقت» is also "for a while" («وقف موقت» pauses the song), «عداد» a meter: they name
  // a timer only together with a time.
  bool needsTime = false;
};

const std::map<std::string, Noun>& nouns() {
  static const std::map<std::string, Noun> m = {
      {"تايمر", {ReminderKind::timer, false}},
      {"التايمر", {ReminderKind::timer, false}},
      {"تايمرات", {ReminderKind::timer, true}},
      {"التايمرات", {ReminderKind::timer, true}},
      {"موقت", {ReminderKind::timer, false, true}},
      {"الموقت", {ReminderKind::timer, false}},
      // The written form's accusative («اضبط مؤقتا لمدة ...»); also "temporarily".
      {"موقتا", {ReminderKind::timer, false, true}},
      {"الموقتات", {ReminderKind::timer, true}},
      // «عداد» is also a meter («عداد الكهربا»): a timer only together with a time.
      {"عداد", {ReminderKind::timer, false, true}},
      {"العداد", {ReminderKind::timer, false, true}},
      {"منبه", {ReminderKind::alarm, false}},
      {"منبها", {ReminderKind::alarm, false}},  // the written accusative
      {"المنبه", {ReminderKind::alarm, false}},
      {"منبهات", {ReminderKind::alarm, true}},
      {"المنبهات", {ReminderKind::alarm, true}},
      {"تذكير", {ReminderKind::reminder, false}},
      {"التذكير", {ReminderKind::reminder, false}},
      {"تذكيرات", {ReminderKind::reminder, true}},
      {"التذكيرات", {ReminderKind::reminder, true}},
      {"timer", {ReminderKind::timer, false}},
      {"timers", {ReminderKind::timer, true}},
      {"alarm", {ReminderKind::alarm, false}},
      {"alarms", {ReminderKind::alarm, true}},
      {"reminder", {ReminderKind::reminder, false}},
      {"reminders", {ReminderKind::reminder, true}},
      {"الاطفاء", {ReminderKind::shutdown, false}},
      {"اطفاء", {ReminderKind::shutdown, false}},
      {"shutdown", {ReminderKind::shutdown, false}},
      {"الريستارت", {ReminderKind::restart, false}},
      {"ريستارت", {ReminderKind::restart, false}},
      {"restart", {ReminderKind::restart, false}},
  };
  return m;
}

// "اقفل الجهاز", "اطفي اللابتوب", "shut down": the computer's shutdown named by a verb and the
// machine. «قفل الجهاز» alone locks the screen; it names the shutdown only after a cancel word
// ("الغي قفل الجهاز").
const std::set<std::string>& machineWords() {
  static const std::set<std::string> s = {"الجهاز",   "الكمبيوتر", "اللابتوب",
                                          "computer", "pc",        "laptop"};
  return s;
}

const std::set<std::string>& shutdownVerbs() {
  static const std::set<std::string> s = {"اقفل", "اقفلي", "تقفل",  "اطفي", "اطفيلي",
                                          "تطفي", "طفي",   "اطفاء", "shut"};
  return s;
}

// Words a quick look finds in a power action with a time.
const std::vector<std::string>& powerMentions() {
  static const std::vector<std::string> v = {"اطفاء",     "ريستارت", "shutdown",  "restart",
                                             "shut down", "الجهاز",  "الكمبيوتر", "اللابتوب"};
  return v;
}

const std::set<std::string>& cancelWords() {
  static const std::set<std::string> s = {"الغي",   "لغي",    "الغاء",  "الغيلي", "امسح", "امسحلي",
                                          "مسح",    "شيل",    "شيلي",   "كنسل",   "وقف",  "اقفل",
                                          "cancel", "delete", "remove", "stop",   "clear"};
  return s;
}

// Words that ask what is pending.
const std::set<std::string>& listWords() {
  static const std::set<std::string> s = {
      "ايه",    "قد",   "كام",  "فاضل", "فاضلين",    "باقي",    "عندي",   "وريني", "فاضله",
      "فاضلها", "حاله", "اعرض", "قولي", "my",        "list",    "show",   "what",  "which",
      "how",    "much", "long", "left", "remaining", "pending", "active", "any"};
  return s;
}

// Words that ask how long a timer has left ("فاضل قد ايه", "ما حالة المؤقت").
const std::set<std::string>& statusWords() {
  static const std::set<std::string> s = {"فاضل",   "فاضله", "فاضلها", "فاضلين",    "باقي",
                                          "باقيله", "حاله",  "left",   "remaining", "status"};
  return s;
}

// Verbs that lengthen (+1) or shorten (-1) a running timer or a set alarm. «ضيف» and "add"
// also add a new one: they change only with the time before the noun ("add 5 minutes to").
struct Change {
  int sign;
  bool alsoSets;
};

const std::map<std::string, Change>& changeWords() {
  static const std::map<std::string, Change> m = {
      {"زود", {1, false}},    {"زودلي", {1, false}}, {"زيد", {1, false}},
      {"extend", {1, false}}, {"ضيف", {1, true}},    {"ضيفلي", {1, true}},
      {"add", {1, true}},     {"نقص", {-1, false}},  {"نقصلي", {-1, false}},
      {"قلل", {-1, false}},   {"اطرح", {-1, false}}, {"subtract", {-1, false}},
  };
  return m;
}

// Words a list question may hold besides its noun and list words.
const std::set<std::string>& listFillers() {
  static const std::set<std::string> s = {
      "فيه", "في",   "هل",     "يا",  "يارو",   "انا",  "لسه",   "ما",    "علي",
      "ع",   "عليه", "status", "كده", "دلوقتي", "علي",  "كل",    "بتوع",  "بتاعتي",
      "is",  "are",  "the",    "do",  "i",      "have", "me",    "there", "all",
      "on",  "time", "of",     "set", "اللي",   "الي",  "معايا", "عليا"};
  return s;
}

// Words that set an item when a noun leads ("اعمل تايمر ...").
const std::set<std::string>& setWords() {
  static const std::set<std::string> s = {
      "اعمل", "اعملي", "اعملي", "اعملّي", "ظبط", "ظبطلي", "اظبط",  "حط",    "حطلي",
      "شغل",  "شغلي",  "جديد",  "لي",    "ضيف", "ضيفلي", "set",   "start", "create",
      "add",  "make",  "new",   "a",     "an",  "me",    "please"};
  return s;
}

// Words before a duration ("بعد ساعه", "in 20 minutes").
const std::set<std::string>& durationLeads() {
  static const std::set<std::string> s = {"بعد", "كمان", "خلال", "في", "in", "for", "after"};
  return s;
}

// Words before a clock time that go with it ("في الساعه 5", "at 7").
// «على» and «ل» link a time to the verb ("ظبط المنبه على 6", "فكرني على الساعه 5").
const std::set<std::string>& clockLeads() {
  static const std::set<std::string> s = {"في", "on", "for", "by", "علي", "ع", "ل", "لحد"};
  return s;
}

// Linking words dropped from the start of a reminder's words.
const std::set<std::string>& linkWords() {
  static const std::set<std::string> s = {"ان", "اني", "انك",  "عشان",  "علشان", "ب",
                                          kWaw, "to",  "that", "about", "of"};
  return s;
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// ASCII digits for Arabic-Indic and extended Arabic-Indic ones; other text unchanged.
std::string asciiDigits(std::string_view s) {
  std::string out;
  for (std::size_t pos = 0; pos < s.size();) {
    const std::size_t at = pos;
    const char32_t c = utf8::decode(s, pos);
    if (c >= 0x0660 && c <= 0x0669)
      out += static_cast<char>('0' + (c - 0x0660));
    else if (c >= 0x06F0 && c <= 0x06F9)
      out += static_cast<char>('0' + (c - 0x06F0));
    else
      out.append(s.substr(at, pos - at));
  }
  return out;
}

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number written as one word: digits (up to nine) or a number word.
std::optional<std::int64_t> numberWord(const std::string& w) {
  if (allDigits(w)) {
    if (w.size() > 9) return std::nullopt;
    return std::stoll(w);
  }
  const auto it = numberWords().find(w);
  if (it != numberWords().end()) return it->second;
  return std::nullopt;
}

// "7:30" (or "7.30") as hour and minute.
std::optional<std::pair<int, int>> colonTime(const std::string& w) {
  const std::size_t colon = w.find_first_of(":.");  // "7:30", "7.30"
  if (colon == std::string::npos || colon == 0 || colon > 2 || w.size() != colon + 3)
    return std::nullopt;
  const std::string h = w.substr(0, colon), m = w.substr(colon + 1);
  if (!allDigits(h) || !allDigits(m)) return std::nullopt;
  return std::pair{std::stoi(h), std::stoi(m)};
}

// "1.5" for a said word that is a decimal number (points "." "," "٫"), at most three places.
std::optional<std::string> decimalOf(const std::string& said) {
  const std::string digits = asciiDigits(said);
  std::string w;
  for (std::size_t pos = 0; pos < digits.size();) {
    const char32_t c = utf8::decode(digits, pos);
    utf8::append(w, c == ',' || c == 0x066B ? U'.' : c);
  }
  const std::size_t point = w.find('.');
  if (point == std::string::npos || point == 0 || point > 9 || w.size() - point - 1 > 3)
    return std::nullopt;
  if (!allDigits(w.substr(0, point)) || !allDigits(w.substr(point + 1))) return std::nullopt;
  return w;
}

// A decimal piece as thousandths ("1.5" is 1500).
std::optional<std::int64_t> thousandths(const std::string& w) {
  const std::size_t point = w.find('.');
  if (point == std::string::npos || !allDigits(w.substr(0, point))) return std::nullopt;
  std::string frac = w.substr(point + 1);
  if (!allDigits(frac) || frac.size() > 3) return std::nullopt;
  frac.resize(3, '0');
  return std::stoll(w.substr(0, point)) * 1000 + std::stoll(frac);
}

// The normalised words of `said`, each tied to its said word. A waw glued to a number or a
// fraction ("و10", "ونص") and an am/pm glued to a time ("7pm") come apart; so do hyphens in
// English numbers ("twenty-five").
std::vector<Piece> piecesOf(const std::vector<std::string>& said) {
  std::vector<Piece> out;
  for (std::size_t i = 0; i < said.size(); ++i) {
    // A decimal ("1.5", "١٫٥") stays whole: normalising would split it at the point.
    if (const auto d = decimalOf(said[i])) {
      out.push_back({*d, i});
      continue;
    }
    const std::string n = asciiDigits(normalize(said[i]));
    std::size_t start = 0;
    while (start < n.size()) {
      std::size_t end = n.find_first_of(" -", start);
      if (end == std::string::npos) end = n.size();
      std::string w = n.substr(start, end - start);
      start = end + 1;
      if (w.empty()) continue;
      const std::string rest = startsWith(w, kWaw) ? w.substr(std::string(kWaw).size()) : "";
      if (!rest.empty() && (numberWord(rest) || fractionWords().count(rest) || colonTime(rest) ||
                            unitWords().count(rest))) {
        out.push_back({kWaw, i});
        out.push_back({rest, i});
        continue;
      }
      for (const char* suffix : {"am", "pm"}) {
        const std::string head = w.size() > 2 ? w.substr(0, w.size() - 2) : "";
        if (w.size() > 2 && w.substr(w.size() - 2) == suffix &&
            (allDigits(head) || colonTime(head))) {
          out.push_back({head, i});
          w = suffix;
          break;
        }
      }
      out.push_back({w, i});
    }
  }
  return out;
}

// ---- The parse ----

class Reader {
 public:
  Reader(std::vector<Piece> pieces, std::size_t saidCount)
      : p_(std::move(pieces)), used_(p_.size(), false), saidCount_(saidCount) {}

  std::size_t size() const { return p_.size(); }
  std::vector<std::string> words() const {
    std::vector<std::string> out;
    out.reserve(p_.size());
    for (const auto& p : p_) out.push_back(p.w);
    return out;
  }
  const std::string& at(std::size_t i) const {
    static const std::string kNone;
    return i < p_.size() ? p_[i].w : kNone;
  }
  bool used(std::size_t i) const { return i < used_.size() && used_[i]; }
  void use(std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < p_.size(); ++i) used_[i] = true;
  }
  // Whether the words from `i` are `words`.
  bool matches(std::size_t i, const Words& words) const {
    for (std::size_t k = 0; k < words.size(); ++k)
      if (at(i + k) != words[k]) return false;
    return true;
  }
  // The said words none of whose pieces were used.
  std::vector<std::size_t> unusedSaid() const {
    std::vector<bool> touched(saidCount_, false);
    for (std::size_t i = 0; i < p_.size(); ++i)
      if (used_[i]) touched[p_[i].src] = true;
    std::vector<std::size_t> out;
    for (std::size_t s = 0; s < touched.size(); ++s)
      if (!touched[s]) out.push_back(s);
    return out;
  }

  // A number at `i` (digits, a word, "خمسه وعشرين", "twenty five"); `compound` allows the sums.
  std::optional<std::pair<std::int64_t, std::size_t>> number(std::size_t i, bool compound) const {
    const auto n = numberWord(at(i));
    if (!n) return std::nullopt;
    if (compound && *n >= 1 && *n <= 9 && !allDigits(at(i))) {
      // "خمسه وعشرين"
      if (at(i + 1) == kWaw) {
        const auto tens = numberWord(at(i + 2));
        if (tens && *tens >= 20 && *tens % 10 == 0 && !allDigits(at(i + 2)))
          return std::pair{*n + *tens, i + 3};
      }
    }
    if (compound && *n >= 20 && *n % 10 == 0 && !allDigits(at(i))) {
      // "twenty five"
      const auto ones = numberWord(at(i + 1));
      if (ones && *ones >= 1 && *ones <= 9 && !allDigits(at(i + 1)) &&
          std::isalpha(static_cast<unsigned char>(at(i)[0])))
        return std::pair{*n + *ones, i + 2};
    }
    return std::pair{*n, i + 1};
  }

  // One part of a duration at `i`: "5 دقايق", "ساعتين ونص", "ربع ساعه", "an hour and a half".
  std::optional<std::pair<std::int64_t, std::size_t>> durationPart(std::size_t i) const {
    const auto& units = unitWords();
    std::size_t j = i;
    // "ربع ساعه", "نص دقيقه", "half an hour", "a quarter of an hour", "half hour"
    {
      std::size_t k = i;
      if (at(k) == "a") ++k;
      const auto f = fractionWords().find(at(k));
      if (f != fractionWords().end()) {
        ++k;
        if (at(k) == "of") ++k;
        if (at(k) == "a" || at(k) == "an") ++k;
        const auto u = units.find(at(k));
        if (u != units.end() && u->second.alone == 1)
          return std::pair{u->second.ms * f->second / 12, k + 1};
      }
    }
    std::int64_t count = 0;
    const Unit* unit = nullptr;
    if (const auto milli = thousandths(at(j)); milli && units.count(at(j + 1))) {
      const Unit& u = units.at(at(j + 1));  // "1.5 hours"
      return std::pair{*milli * u.ms / 1000, j + 2};
    }
    if (const auto n = number(j, true)) {
      const auto u = units.find(at(n->second));
      if (u == units.end()) return std::nullopt;
      count = n->first;
      unit = &u->second;
      j = n->second + 1;
    } else if ((at(j) == "a" || at(j) == "an") && units.count(at(j + 1)) &&
               units.at(at(j + 1)).alone == 1) {
      count = 1;
      unit = &units.at(at(j + 1));
      j += 2;
    } else {
      const auto u = units.find(at(j));
      if (u == units.end() || u->second.alone == 0) return std::nullopt;
      count = u->second.alone;
      unit = &u->second;
      ++j;
      if (unit->alone == 1 && (at(j) == "واحده" || at(j) == "واحد")) ++j;  // "ساعه واحده"
    }
    std::int64_t ms = count * unit->ms;
    // "ونص", "وربع", "الا ربع", "and a half"
    if (at(j) == kWaw && fractionWords().count(at(j + 1))) {
      ms += unit->ms * fractionWords().at(at(j + 1)) / 12;
      j += 2;
    } else if (at(j) == "الا" && fractionWords().count(at(j + 1))) {
      ms -= unit->ms * fractionWords().at(at(j + 1)) / 12;
      j += 2;
    } else if (matches(j, {"and", "a", "half"})) {
      ms += unit->ms / 2;
      j += 3;
    }
    return std::pair{ms, j};
  }

  // A duration at `i`: parts joined by "و", "and" or nothing ("ساعه و10 دقايق").
  std::optional<std::pair<std::int64_t, std::size_t>> duration(std::size_t i) const {
    auto first = durationPart(i);
    if (!first) return std::nullopt;
    std::int64_t ms = first->first;
    std::size_t j = first->second;
    for (;;) {
      std::size_t k = j;
      if (at(k) == kWaw || at(k) == "and") ++k;
      const auto more = durationPart(k);
      if (!more) break;
      ms += more->first;
      j = more->second;
    }
    return std::pair{ms, j};
  }

  struct Clock {
    int hour;  // as said: 0-24
    int minute;
    bool strong;  // a colon, a fraction or minutes: a clock time even without "الساعه"
    std::size_t end;
  };

  // A clock time at `i` (after any "الساعه"/"at"): "7", "7:30", "7 ونص", "9 الا ربع", "9 الا 10",
  // "7 و10 دقايق".
  std::optional<Clock> clock(std::size_t i) const {
    int h = 0, m = 0;
    bool strong = false;
    std::size_t j = i;
    if (const auto hm = colonTime(at(j))) {
      h = hm->first, m = hm->second, strong = true, ++j;
    } else if (const auto n = hourWord(j)) {
      if (n->first > 24) return std::nullopt;
      h = static_cast<int>(n->first);
      j = n->second;
      const auto frac = fractionWords().find(at(j + 1));
      if (at(j) == kWaw && frac != fractionWords().end()) {
        m = 60 * frac->second / 12, strong = true, j += 2;
      } else if (at(j) == "الا" && frac != fractionWords().end()) {
        h -= 1, m = 60 - 60 * frac->second / 12, strong = true, j += 2;
      } else if (at(j) == kWaw || at(j) == "الا") {
        // "9 الا 10", "7 و10 دقايق"; not "5 و10 ثواني" (a duration follows)
        const auto mm = number(j + 1, true);
        const std::string after = mm ? at(mm->second) : "";
        const bool minutes = after == "دقيقه" || after == "دقايق";
        if (mm && (minutes || !unitWords().count(after))) {
          if (mm->first < 1 || mm->first > 59) return std::nullopt;
          const bool before = at(j) == "الا";
          j = mm->second + (minutes ? 1 : 0);
          if (before)
            h -= 1, m = 60 - static_cast<int>(mm->first);
          else
            m = static_cast<int>(mm->first);
          strong = true;
        }
      }
      if (at(j) == "o'clock") ++j;
    } else {
      return std::nullopt;
    }
    if (h < 0 || h > 24 || m < 0 || m > 59) return std::nullopt;
    if (h == 0 && strong && !colonTime(at(i))) h = 12;  // "1 الا ربع": a quarter to one
    return Clock{h, m, strong, j};
  }

  // An hour said as a number or, after «الساعه», as a written ordinal; and where it ends.
  std::optional<std::pair<std::int64_t, std::size_t>> hourWord(std::size_t i) const {
    if (const auto n = number(i, false)) return n;
    if (i == 0 || at(i - 1) != "الساعه") return std::nullopt;
    for (const auto& [words, hour] : ordinalHours())
      if (matches(i, words)) return std::pair{std::int64_t{hour}, i + words.size()};
    return std::nullopt;
  }

  std::optional<std::pair<Part, std::size_t>> partAt(std::size_t i) const {
    for (const auto& [words, part] : partsOfDay())
      if (!used(i) && matches(i, words)) return std::pair{part, words.size()};
    return std::nullopt;
  }

 private:
  std::vector<Piece> p_;
  std::vector<bool> used_;
  std::size_t saidCount_;
};

int hourFor(int h, Part part) {
  switch (part) {
    case Part::morning:
      return h == 12 ? 0 : h;
    case Part::noon:
      return h >= 1 && h <= 5 ? h + 12 : h;
    case Part::afternoon:
    case Part::evening:
      return h < 12 ? h + 12 : h;
    case Part::night:
      if (h == 12) return 0;
      return h >= 5 && h < 12 ? h + 12 : h;  // "2 بالليل" is after midnight
  }
  return h;
}

// The clock time as a local date and time: on the named day, else the next time the clock
// shows it.
LocalDateTime resolve(int h, int m, std::optional<Part> part, std::optional<int> day,
                      const LocalDateTime& now) {
  std::vector<int> hours;
  if (part)
    hours = {hourFor(h, *part)};
  else if (h == 0 || h >= 13)
    hours = {h % 24};
  else
    hours = {h % 12, h % 12 + 12};
  LocalDateTime base = now;
  base.second = 0;
  const int firstDay = day && *day > 0 ? *day : 0;
  const int lastDay = day && *day > 0 ? *day : 1;
  for (int d = firstDay; d <= lastDay; ++d) {
    for (int hh : hours) {
      LocalDateTime t = addDays(base, d);
      t.hour = hh, t.minute = m, t.second = 0;
      if (day && *day > 0) return t;  // the earliest on the day named
      if (clockSeconds(t) > clockSeconds(now)) return t;
    }
  }
  LocalDateTime t = addDays(base, 1);  // not reached: tomorrow always lies ahead
  t.hour = hours.front(), t.minute = m;
  return t;
}

std::string trimPunctuation(std::string s) {
  static const std::vector<std::string> kMarks = {".", "!", "?", "؟", "،", ",", "؛", ";", ":"};
  for (bool changed = true; changed;) {
    changed = false;
    s = utf8::trim(s);
    for (const auto& mark : kMarks) {
      if (s.size() >= mark.size() && s.compare(s.size() - mark.size(), mark.size(), mark) == 0) {
        s.resize(s.size() - mark.size());
        changed = true;
      }
      if (startsWith(s, mark)) {
        s.erase(0, mark.size());
        changed = true;
      }
    }
  }
  return s;
}

// The words left once the verb, the time and the linking words at the start are gone, as said.
std::string leftWords(const Reader& r, const std::vector<std::string>& said) {
  std::vector<std::string> words;
  for (std::size_t s : r.unusedSaid()) {
    if (normalize(said[s]).empty()) {
      if (!words.empty()) words.back() += said[s];  // punctuation stays with its word
      continue;
    }
    words.push_back(said[s]);
  }
  while (!words.empty()) {
    const std::string n = normalize(words.front());
    if (linkWords().count(trimPunctuation(n))) {
      words.erase(words.begin());
      continue;
    }
    if (startsWith(n, "بال")) words.front().erase(0, std::string("ب").size());
    break;
  }
  std::string text;
  for (const auto& w : words) text += (text.empty() ? "" : " ") + w;
  return trimPunctuation(text);
}

// ---- The steps of reading one utterance ----

// A quick look before the words are read: most utterances hold no reminder word at all.
bool mentionsReminder(std::string_view normalized) {
  const Words& quick = phrases::kReminderWords;
  return std::any_of(quick.begin(), quick.end(),
                     [&](const std::string& w) { return normalized.find(w) != std::string::npos; });
}

// The polite and addressing words at the start, used; returns the first word after them.
std::size_t skipPolite(Reader& r) {
  std::size_t i = 0;
  for (bool more = true; more;) {
    more = false;
    for (const auto& p : politeWords()) {
      if (r.matches(i, p)) {
        r.use(i, i + p.size());
        i += p.size();
        more = true;
        break;
      }
    }
  }
  return i;
}

// The verb leading at `from` ("فكرني", "صحيني"), if one does; its words are used.
std::optional<Verb> leadingVerb(Reader& r, std::size_t from) {
  for (const auto& v : leadingVerbs()) {
    if (r.matches(from, v.words)) {
      r.use(from, from + v.words.size());
      return v;
    }
  }
  return std::nullopt;
}

// What the words hold: the first noun (it names the kind; a list or cancel needs one) and
// whether any word cancels, asks what is pending, is a number or names a unit.
struct Survey {
  std::optional<Noun> noun;
  std::size_t nounAt = 0;
  bool cancel = false;
  bool status = false;
  std::optional<Change> change;  // a word that lengthens or shortens
  std::size_t changeAt = 0;
  bool numberBeforeNoun = false;
  bool listWord = false;
  bool onlyListWords = true;
  bool anyNumber = false;
  bool anyUnit = false;
};

Survey surveyOf(const Reader& r) {
  Survey s;
  for (std::size_t i = 0; i < r.size(); ++i) {
    const std::string& w = r.at(i);
    const std::string& next = r.at(i + 1);
    const bool machine = machineWords().count(next) > 0 || (w == "shut" && next == "down");
    if (machine && (shutdownVerbs().count(w) || (w == "قفل" && s.cancel))) {
      if (!s.noun) s.noun = Noun{ReminderKind::shutdown, false}, s.nounAt = i + 1;
      ++i;  // the verb is the shutdown's, not a cancel
      continue;
    }
    const auto n = nouns().find(w);
    if (n != nouns().end()) {
      if (!s.noun || (s.noun->needsTime && !n->second.needsTime)) s.noun = n->second, s.nounAt = i;
      if (n->second.plural) s.listWord = true;
      continue;
    }
    if (cancelWords().count(w)) s.cancel = true;
    if (statusWords().count(w)) s.status = true;
    if (const auto c = changeWords().find(w); c != changeWords().end() && !s.change)
      s.change = c->second, s.changeAt = i;
    if (!s.noun && (numberWord(w) || unitWords().count(w))) s.numberBeforeNoun = true;
    if (listWords().count(w)) {
      s.listWord = true;
      continue;
    }
    if (numberWord(w) || colonTime(w) || fractionWords().count(w) ||
        (i > 0 && r.at(i - 1) == "الساعه" && startsOrdinalHour(w)))
      s.anyNumber = true;
    if (unitWords().count(w)) {
      s.anyUnit = true;  // "فاضل فيه كام دقيقه" still asks
      continue;
    }
    if (!listFillers().count(w)) s.onlyListWords = false;
  }
  return s;
}

// A change: a lengthening or shortening verb with the time before the noun, or none named
// ("زود 5 دقايق على التايمر", "نقص دقيقتين"), or a cancel verb taking time "from" the noun
// ("امسح 5 دقايق من المنبه"). Without a noun it is the timer's.
std::optional<ReminderIntent> changeAsked(const Reader& r, const Survey& s) {
  int sign = s.change ? s.change->sign : 0;
  bool alsoSets = s.change && s.change->alsoSets;
  std::size_t from = s.changeAt + 1;
  if (sign == 0 && s.cancel && s.noun && s.nounAt > 0 &&
      (r.at(s.nounAt - 1) == "من" || r.at(s.nounAt - 1) == "from")) {
    sign = -1;
    alsoSets = false;
    from = 0;
  }
  if (sign == 0) return std::nullopt;
  std::optional<std::pair<std::int64_t, std::size_t>> d;
  for (std::size_t i = from; i < r.size() && !d; ++i) {
    if (s.noun && i == s.nounAt && alsoSets) break;  // "ضيف تذكير بكره ..." sets one
    if (s.noun && i == s.nounAt) continue;
    d = r.duration(i);
  }
  if (!d && (!s.noun || alsoSets)) return std::nullopt;
  ReminderIntent intent;
  intent.verb = ReminderVerb::change;
  intent.kind = s.noun ? s.noun->kind : ReminderKind::timer;
  intent.kindNamed = s.noun.has_value();
  intent.changeMs = d ? sign * d->first : 0;
  return intent;
}

// The day named, if any, and where its words lie; they count as used only if a clock time
// follows.
struct DayNamed {
  std::optional<int> offset;
  std::size_t from = 0;
  std::size_t to = 0;
};

bool inDay(const DayNamed& day, std::size_t i) { return day.offset && i >= day.from && i < day.to; }

DayNamed dayNamed(const Reader& r) {
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (r.used(i)) continue;
    for (const RelativeDay& day : relativeDays())
      if (r.matches(i, day.words)) return DayNamed{day.daysAhead, i, i + day.words.size()};
  }
  return {};
}

// A repeat said at word `i`: «كل يوم», «كل جمعه», «كل يوم ما عدا الجمعه», «ايام الشغل»,
// «يوميا», «كل ساعتين», "every day", "every 2 hours". `refusal`: the words are a repeat that
// cannot be kept (an interval under half an hour or over a day, «كل شويه").
struct RepeatSaid {
  RepeatRule rule;
  std::size_t from = 0;
  std::size_t end = 0;
  const char* refusal = nullptr;
};

std::optional<RepeatSaid> repeatAt(const Reader& r, std::size_t i) {
  if (r.used(i)) return std::nullopt;
  const std::string& w = r.at(i);
  if (w == "يوميا" || w == "daily") return RepeatSaid{{kEveryDay, 0}, i, i + 1};
  const std::vector<std::string> words = r.words();
  if (w == "ايام" && r.at(i + 1) == "الشغل") {
    const auto d = repeatDaysAt(words, i);
    return RepeatSaid{{d->days, 0}, i, d->end};
  }
  if (w != "كل" && w != "every") return std::nullopt;
  if (const auto d = repeatDaysAt(words, i + 1)) return RepeatSaid{{d->days, 0}, i, d->end};
  if (const auto d = r.duration(i + 1)) {
    RepeatSaid said{{0, d->first}, i, d->second};
    if (d->first < kMinRepeatMs || d->first > kMaxRepeatMs) said.refusal = kRepeatBadInterval;
    return said;
  }
  const std::string& next = r.at(i + 1);
  if (next == "شويه" || next == "فتره" || next == "شوية" || next == "now")
    return RepeatSaid{{}, i, i + 2, kRepeatUnread};
  return std::nullopt;
}

// The first repeat among the words not used yet; its words are used.
std::optional<RepeatSaid> findRepeat(Reader& r) {
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (auto said = repeatAt(r, i)) {
      r.use(said->from, said->end);
      return said;
    }
  }
  return std::nullopt;
}

// A cancel, a timer's status or a list led by its noun, answered without a time; nothing when
// the words set one.
std::optional<ReminderIntent> listOrCancel(const Reader& r, const Survey& s,
                                           ReminderIntent intent) {
  if (s.status && intent.kind == ReminderKind::timer && !s.noun->needsTime) {
    intent.verb = ReminderVerb::status;
    return intent;
  }
  if (s.cancel && !s.noun->needsTime) {
    intent.verb = ReminderVerb::cancel;
    for (std::size_t i = 0; i < r.size(); ++i) {
      // «الغي منبه كل يوم» names the repeating one; «الغي كل المنبهات» all of them.
      if (const auto said = repeatAt(r, i); said && !said->refusal) {
        intent.repeatNamed = true;
        intent.repeat = said->rule;
        i = said->end - 1;
        continue;
      }
      if (r.at(i) == "كل" || r.at(i) == "all" || r.at(i) == "جميع") intent.all = true;
    }
    // «الغي منبه بكره (بس)»: the next ring only.
    intent.skipNext = dayNamed(r).offset.has_value();
    return intent;
  }
  if (!s.anyNumber && s.listWord && s.onlyListWords && !s.noun->needsTime) {
    intent.verb = ReminderVerb::list;
    return intent;
  }
  return std::nullopt;
}

// Whether a word that leads a time ("بعد", "الساعه", "at") follows word `from`.
bool timeLeadAfter(const Reader& r, std::size_t from) {
  for (std::size_t i = from + 1; i < r.size(); ++i)
    if (durationLeads().count(r.at(i)) || r.at(i) == "الساعه" || r.at(i) == "at") return true;
  return false;
}

// A set led by its noun: the noun and the words that set it are not the reminder's words.
void useNounAndSetWords(Reader& r, std::size_t nounAt) {
  r.use(nounAt, nounAt + 1);
  for (std::size_t i = 0; i < r.size() && i < nounAt; ++i)
    if (setWords().count(r.at(i))) r.use(i, i + 1);
}

// The time said: a duration or a clock time, and the word each starts at.
struct TimeSaid {
  std::optional<Reader::Clock> clock;
  std::size_t clockFrom = 0;
  std::optional<std::pair<std::int64_t, std::size_t>> duration;
  std::size_t durationFrom = 0;
};

// A time starting at word `i`; `firstFree` is the first word after the verb and the day that is
// neither: a bare number there is an hour ("صحيني 7").
TimeSaid timeAt(const Reader& r, std::size_t i, bool verbLed, std::size_t firstFree) {
  const std::string& w = r.at(i);
  if (w == "الساعه" || w == "at") {
    if (auto c = r.clock(i + 1)) return TimeSaid{c, i, {}, 0};
  }
  if (durationLeads().count(w)) {
    if (auto d = r.duration(i + 1)) return TimeSaid{{}, 0, d, i};
  }
  // Without a lead word, a lone singular unit is a duration only for a named item
  // ("تايمر ساعه"); after a verb it is more likely the reminder's words ("يوم الخميس").
  const auto unit = unitWords().find(w);
  const bool loneUnit = unit != unitWords().end() && unit->second.alone == 1;
  if (!(verbLed && loneUnit)) {
    if (auto d = r.duration(i)) return TimeSaid{{}, 0, d, i};
  }
  if (auto c = r.clock(i)) {
    const bool partFollows = r.partAt(c->end).has_value();
    if (c->strong || partFollows || i == firstFree) return TimeSaid{c, i, {}, 0};
  }
  return {};
}

// The first duration or clock time among the words not used and not the day's.
TimeSaid findTime(const Reader& r, const DayNamed& day, bool verbLed) {
  std::size_t firstFree = 0;
  while (firstFree < r.size() &&
         (r.used(firstFree) || inDay(day, firstFree) || clockLeads().count(r.at(firstFree))))
    ++firstFree;
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (r.used(i) || inDay(day, i)) continue;
    TimeSaid t = timeAt(r, i, verbLed, firstFree);
    if (t.clock || t.duration) return t;
  }
  return {};
}

void setDuration(Reader& r, const TimeSaid& t, ReminderIntent& intent) {
  r.use(t.durationFrom, t.duration->second);
  intent.durationMs = t.duration->first;
  if (intent.durationMs <= 0) intent.unparsed = true;
}

// The part of the day said with a clock time, and the end of the time's words: just after the
// time (the end moves past it), else just before it ("بكره الصبح الساعه 9", used here).
struct PartSaid {
  std::optional<Part> part;
  std::size_t end;
};

PartSaid partOfDayNear(Reader& r, std::size_t clockFrom, std::size_t clockEnd) {
  if (auto p = r.partAt(clockEnd)) return PartSaid{p->first, clockEnd + p->second};
  for (std::size_t back = 1; back <= 3 && back <= clockFrom; ++back) {
    if (auto q = r.partAt(clockFrom - back); q && q->second == back) {
      r.use(clockFrom - back, clockFrom);
      return PartSaid{q->first, clockEnd};
    }
  }
  return PartSaid{std::nullopt, clockEnd};
}

// The clock time with its part of the day, on the day named or the next time it comes.
// `wake`: a wake-up verb led, so a bare hour from 1 to 11 is in the morning. `repeat`: the time
// comes back every day or week, so a bare hour is the one people mean, not the next one the clock
// shows: 7 to 11 in the morning, 1 to 6 in the afternoon.
void setClockTime(Reader& r, const Reader::Clock& clock, std::size_t clockFrom, const DayNamed& day,
                  const LocalDateTime& now, bool wake, bool repeat, ReminderIntent& intent) {
  PartSaid part = partOfDayNear(r, clockFrom, clock.end);
  if (!part.part && wake && clock.hour >= 1 && clock.hour <= 11) part.part = Part::morning;
  if (!part.part && repeat && clock.hour >= 1 && clock.hour <= 12)
    part.part = clock.hour >= 7 && clock.hour <= 11 ? Part::morning : Part::afternoon;
  std::size_t from = clockFrom;
  if (from > 0 && !r.used(from - 1) && clockLeads().count(r.at(from - 1))) --from;
  r.use(from, part.end);
  if (day.offset) r.use(day.from, day.to);
  const int h = clock.hour == 24 ? 0 : clock.hour;
  intent.at = resolve(h, clock.minute, part.part, day.offset, now);
  if (intent.kind == ReminderKind::timer) intent.unparsed = true;  // a timer runs for a while
}

// «صحيني الفجر», «فكرني بعد العصر اكلم ماما», «ذكرني على صلاه المغرب»: a prayer named as the
// time of an alarm or reminder; its words and the day's are used. Not «قبل الفجر»: the prayer's
// time would be late.
bool usePrayerTime(Reader& r, const DayNamed& day, ReminderIntent& intent) {
  if (intent.kind != ReminderKind::alarm && intent.kind != ReminderKind::reminder) return false;
  static const std::map<std::string, PrayerSlot> names = {
      {"الفجر", PrayerSlot::fajr},     {"للفجر", PrayerSlot::fajr},
      {"الضهر", PrayerSlot::dhuhr},    {"الظهر", PrayerSlot::dhuhr},
      {"للضهر", PrayerSlot::dhuhr},    {"للظهر", PrayerSlot::dhuhr},
      {"العصر", PrayerSlot::asr},      {"للعصر", PrayerSlot::asr},
      {"المغرب", PrayerSlot::maghrib}, {"للمغرب", PrayerSlot::maghrib},
      {"العشا", PrayerSlot::isha},     {"العشاء", PrayerSlot::isha},
      {"للعشا", PrayerSlot::isha},     {"للعشاء", PrayerSlot::isha},
  };
  static const std::set<std::string> leads = {"علي", "مع", "وقت", "بعد", "صلاه", "اذان", "الساعه"};
  for (std::size_t i = 0; i < r.size(); ++i) {
    const auto name = names.find(r.at(i));
    if (r.used(i) || name == names.end()) continue;
    std::size_t from = i;
    while (from > 0 && !r.used(from - 1) && leads.count(r.at(from - 1))) --from;
    if (from > 0 && r.at(from - 1) == "قبل") return false;
    r.use(from, i + 1);
    if (day.offset) r.use(day.from, day.to);
    intent.prayer = name->second;
    intent.prayerDay = day.offset;
    return true;
  }
  return false;
}

// A repeating alarm or reminder: every so long from now, or at a clock time on the weekdays
// said (its first time the next one after `now`). Nothing is set without a clock time for
// weekdays; a bare repeat with neither a time nor words is no reminder at all (a song title).
std::optional<ReminderIntent> repeatingIntent(Reader& r, const std::vector<std::string>& saidWords,
                                              const RepeatSaid& repeat, bool bare, bool wake,
                                              const LocalDateTime& now, ReminderIntent intent) {
  intent.repeat = repeat.rule;
  if (repeat.rule.everyMs > 0) {
    intent.durationMs = repeat.rule.everyMs;
  } else {
    const DayNamed day = dayNamed(r);
    const TimeSaid when = findTime(r, DayNamed{}, true);
    if (!when.clock) {
      if (bare) return std::nullopt;
      intent.refusal = kRepeatNoTime;
      return intent;
    }
    setClockTime(r, *when.clock, when.clockFrom, DayNamed{}, now, wake, true, intent);
    if (day.offset) r.use(day.from, day.to);  // «من بكره»: the rule says when anyway
    intent.unparsed = false;
    intent.at = nextOnDays(repeat.rule.days, intent.at->hour, intent.at->minute, now);
  }
  if (intent.kind == ReminderKind::reminder) intent.text = leftWords(r, saidWords);
  if (bare && intent.text.empty()) {
    if (repeat.rule.everyMs > 0) return std::nullopt;  // "كل ساعه" alone asks nothing
    intent.kind = ReminderKind::alarm;
  }
  return intent;
}

}  // namespace

namespace {

// Everything but the call to prayer.
std::optional<ReminderIntent> readTimedIntent(std::string_view said, std::string_view normalized,
                                              const LocalDateTime& now) {
  // "نقص دقيقتين" names no timer: a change verb leading is enough to look closer.
  const bool changeLeads =
      changeWords().count(std::string(normalized.substr(0, normalized.find(' ')))) > 0;
  const bool power =
      std::any_of(powerMentions().begin(), powerMentions().end(),
                  [&](const auto& w) { return normalized.find(w) != std::string_view::npos; });
  // «كل ساعتين اشرب ميه», «كل جمعه الساعه 11 فكرني ...»: a repeat may lead instead of a verb.
  const bool repeatLeads = startsWith(normalized, "كل ") || startsWith(normalized, "every ") ||
                           startsWith(normalized, "ايام الشغل") || startsWith(normalized, "يوميا");
  if (!mentionsReminder(normalized) && !changeLeads && !power && !repeatLeads) return std::nullopt;
  const std::vector<std::string> saidWords = wordsAtSpaces(said);
  Reader r(piecesOf(saidWords), saidWords.size());
  if (r.size() == 0) return std::nullopt;

  ReminderIntent intent;
  const std::size_t first = skipPolite(r);
  std::optional<RepeatSaid> repeat = repeatAt(r, first);
  if (repeat) r.use(repeat->from, repeat->end);
  std::optional<Verb> verb = leadingVerb(r, repeat ? repeat->end : first);
  // The verb may follow the repeat's time: «كل جمعه الساعه 11 فكرني بالصلاه».
  for (std::size_t i = repeat ? repeat->end : r.size(); !verb && i < r.size(); ++i)
    verb = leadingVerb(r, i);
  if (verb) intent.kind = verb->kind;
  const Survey survey = surveyOf(r);
  // Led by a repeat with neither verb nor noun: a reminder of the words left, or an alarm when
  // only a time follows ("every day at 7").
  const bool bareRepeat = repeat && !verb && !survey.noun;
  if (!verb && !bareRepeat) {
    if (repeat) {  // a noun follows: read it as below, the repeat's words set aside again
      r = Reader(piecesOf(saidWords), saidWords.size());
      skipPolite(r);
      repeat.reset();
    }
    if (auto change = changeAsked(r, survey)) return change;
    if (!survey.noun) return std::nullopt;
    intent.kind = survey.noun->kind;
    intent.kindNamed = true;
    // "امسح 5 دقايق ..." before the noun is no cancel anyone can read: leave it.
    if (survey.cancel && survey.numberBeforeNoun) return std::nullopt;
    if (auto answered = listOrCancel(r, survey, intent)) return answered;
    if (!survey.anyNumber && !survey.anyUnit) {
      // "اقفل الجهاز بعد شويه": a time was meant; it must never shut down now.
      if (isPowerAction(intent.kind) && timeLeadAfter(r, survey.nounAt)) {
        intent.unparsed = true;
        return intent;
      }
      return std::nullopt;
    }
    useNounAndSetWords(r, survey.nounAt);
  }
  intent.verb = ReminderVerb::set;
  if (bareRepeat) intent.kind = ReminderKind::reminder;
  const bool canRepeat =
      intent.kind == ReminderKind::reminder || intent.kind == ReminderKind::alarm;
  if (!repeat && canRepeat) repeat = findRepeat(r);
  if (repeat && repeat->refusal) {
    intent.refusal = repeat->refusal;
    return intent;
  }
  if (repeat && canRepeat)
    return repeatingIntent(r, saidWords, *repeat, bareRepeat, verb && verb->wake, now, intent);

  const DayNamed day = dayNamed(r);
  const TimeSaid when = findTime(r, day, verb.has_value());
  if (when.duration)
    setDuration(r, when, intent);
  else if (when.clock)
    setClockTime(r, *when.clock, when.clockFrom, day, now, verb && verb->wake, false, intent);
  else if (!usePrayerTime(r, day, intent))
    intent.unparsed = true;
  if (intent.kind == ReminderKind::reminder && !intent.unparsed)
    intent.text = leftWords(r, saidWords);
  return intent;
}

}  // namespace

std::optional<ReminderIntent> readReminderIntent(std::string_view said, std::string_view normalized,
                                                 const LocalDateTime& now) {
  static const PhraseList& kCallOn = lexicon::list("prayer-call-on");
  static const PhraseList& kCallOff = lexicon::list("prayer-call-off");
  ReminderIntent call;
  call.kind = ReminderKind::prayer;
  call.kindNamed = true;
  if (hasAny(normalized, kCallOff)) {
    call.verb = ReminderVerb::stopPrayerCall;
    return call;
  }
  auto intent = readTimedIntent(said, normalized, now);
  // «نبهني بالصلاه» with no time: the call to prayer; with one it stays a reminder.
  const bool timeless = !intent || (intent->verb == ReminderVerb::set && intent->unparsed &&
                                    !intent->repeat && !intent->refusal);
  if (timeless && hasAny(normalized, kCallOn)) {
    call.verb = ReminderVerb::prayerCall;
    return call;
  }
  return intent;
}

}  // namespace yaro
