#pragma once
// The trigger phrases and fixed replies of the cascade, in normalised form.
#include <string>
#include <vector>

#include "core/phrase_match.h"

namespace yaro::phrases {

// The trigger lists of the rules, read from the lexicon files (src/core/lexicon/).
extern const PhraseList &kQuit, &kShutdown, &kRestart, &kVolumeUp, &kVolumeDown, &kMute, &kUnmute,
    &kLock, &kScreenshot, &kTime, &kDate, &kWeather, &kIdentity, &kHelp, &kStopMusic, &kOpenFile,
    &kOpen, &kWebSearch, &kGreeting, &kThanks, &kGoodNight, &kNameAlone;

// Talk about doing rather than asking for it: a how-to question, a wish not to.
extern const PhraseList &kHowTo, &kNotWanted;

// Words that make the reminder rule look closer (plain substrings of the normalised text).
extern const std::vector<std::string> kReminderWords;

extern const char* const kSayQuit;
extern const char* const kAskShutdown;
extern const char* const kAskRestart;
extern const char* const kAskRunProgram;
extern const char* const kSayWeatherFailed;
// The reply to a weather question about a place no table or service knows; `said` as said.
std::string unknownPlace(const std::string& said);
extern const char* const kSayIdentity;
extern const char* const kSayThanks;
extern const char* const kSayGoodNight;
extern const char* const kSayCalled;
extern const char* const kSayHelp;
extern const char* const kSayStopMusic;
extern const char* const kSayMusicFailed;
extern const char* const kSaySiteOpened;
extern const char* const kSayFolderOpened;
extern const char* const kSayFallbackFailed;
extern const char* const kSayNothingHeard;

}  // namespace yaro::phrases
