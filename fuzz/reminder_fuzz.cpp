// One utterance through the reminder reader from a "now" the first bytes choose, then the
// sentences of the item it would set. Clock times must land on a real minute ahead of now,
// within the day after tomorrow; durations are positive; a prayer's time is left for the cascade
// to put on the clock; the words are valid UTF-8. A refusal stores nothing and is passed over.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "common/utf8.h"
#include "core/normalize.h"
#include "core/reminder_calendar.h"
#include "core/reminder_words.h"

namespace {

using namespace yaro;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  LocalDateTime now;
  now.year = in.ConsumeIntegralInRange(1990, 2100);
  now.month = in.ConsumeIntegralInRange(1, 12);
  now.day = in.ConsumeIntegralInRange(1, 28);
  now.hour = in.ConsumeIntegralInRange(0, 23);
  now.minute = in.ConsumeIntegralInRange(0, 59);
  now.second = in.ConsumeIntegralInRange(0, 59);
  const std::string said = utf8::trim(utf8::sanitize(in.ConsumeRemainingBytesAsString()));
  const auto intent = readReminderIntent(said, normalize(said), now);
  if (!intent || intent->verb != ReminderVerb::set || intent->unparsed) return 0;
  if (intent->refusal != nullptr) return 0;
  check(utf8::valid(intent->text));
  check(utf8::trim(intent->text) == intent->text);
  if (intent->prayer) {
    check(!intent->at && intent->durationMs == 0);
    return 0;
  }
  Reminder item;
  item.kind = intent->kind;
  item.text = intent->text;
  if (intent->at) {
    const LocalDateTime& at = *intent->at;
    check(intent->durationMs == 0);
    check(at.month >= 1 && at.month <= 12 && at.day >= 1 && at.day <= 31);
    check(at.hour >= 0 && at.hour <= 23 && at.minute >= 0 && at.minute <= 59 && at.second == 0);
    check(addDays(at, 0).day == at.day);  // a real date: the calendar keeps it as it is
    check(clockSeconds(at) > clockSeconds(now));
    check(dayNumber(at) - dayNumber(now) <= 2);
    item.dueLocal = at;
  } else {
    check(intent->durationMs > 0);
    if (intent->durationMs > kMaxReminderAheadMs) return 0;
    item.durationMs = intent->durationMs;
  }
  check(utf8::valid(reminderSetReply(item, now)));
  check(utf8::valid(reminderDueSentence(item, "الساعة", true)));
  check(utf8::valid(reminderListReply({item}, 0, now)));
  return 0;
}
