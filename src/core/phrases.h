#pragma once
// The trigger phrases and fixed replies of the cascade, in normalised form.
#include <string>
#include <vector>

namespace yaro::phrases {

extern const std::vector<std::string> kQuit, kShutdown, kRestart, kVolumeUp, kVolumeDown, kMute,
    kLock, kScreenshot, kTime, kDate, kWeather, kIdentity, kHelp, kStopMusic, kOpenFile, kOpen,
    kWebSearch, kGreeting;

// Words that make the reminder rule look closer (plain substrings of the normalised text).
extern const std::vector<std::string> kReminderWords;

extern const char* const kSayQuit;
extern const char* const kAskShutdown;
extern const char* const kAskRestart;
extern const char* const kAskRunProgram;
extern const char* const kSayWeatherFailed;
extern const char* const kSayIdentity;
extern const char* const kSayHelp;
extern const char* const kSayStopMusic;
extern const char* const kSayMusicFailed;
extern const char* const kSaySiteOpened;
extern const char* const kSayFolderOpened;
extern const char* const kSayFallbackFailed;
extern const char* const kSayNothingHeard;

}  // namespace yaro::phrases
