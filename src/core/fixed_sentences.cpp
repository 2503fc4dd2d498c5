#include "core/fixed_sentences.h"

#include <algorithm>

#include "core/action.h"
#include "core/clock_lines.h"
#include "core/conversation.h"
#include "core/device_words.h"
#include "core/pending.h"
#include "core/phrases.h"
#include "core/player.h"
#include "core/prayer_reply.h"
#include "core/prayer_words.h"
#include "core/replies.h"
#include "core/world_clock.h"

namespace yaro {

std::vector<std::string> fixedSentences() {
  using namespace phrases;
  std::vector<std::string> out = {
      kSayQuit,
      kAskShutdown,
      kAskRestart,
      kAskRunProgram,
      kSayWeatherFailed,
      kSayIdentity,
      kSayThanks,
      kSayGoodNight,
      kSayCalled,
      kSayHelp,
      kSayStopMusic,
      kSayMusicFailed,
      kSaySiteOpened,
      kSayFolderOpened,
      kSayFallbackFailed,
      kSayPaused,
      kSayResumed,
      kSayQueueEnd,
      kSayAgainUnknown,
      kSayConversationCleared,
      kFileOpened,
      kFileNotFound,
      kScreenshotSaved,
      kScreenshotFailed,
      kVolumeUnknown,
      kBatteryUnknown,
      kSayPlaceLookupFailed,
      kSayPrayerNoZone,
      kSayZoneUnknown,
      kSayHomeNotKept,
      kSayConfirmExpired,
      kSayConfirmDropped,
  };
  // The desktop's reports of the kinds that always answer the same way (a site and a folder
  // are reported by the rule itself, above).
  for (const ActionKind kind :
       {ActionKind::lock, ActionKind::mute, ActionKind::unmute, ActionKind::volumeUp,
        ActionKind::volumeDown, ActionKind::restart, ActionKind::shutdown})
    out.emplace_back(actionReply(kind));
  // The greeting has one sentence for each part of the day.
  for (const int hour : {9, 15, 21}) {
    LocalTime t;
    t.hour = hour;
    out.push_back(greetingLine(t));
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace yaro
