#include "core/phrases.h"

#include "core/lexicon.h"

namespace yaro::phrases {

const PhraseList& kQuit = lexicon::list("quit");
const PhraseList& kShutdown = lexicon::list("shutdown");
const PhraseList& kRestart = lexicon::list("restart");
const PhraseList& kVolumeUp = lexicon::list("volume-up");
const PhraseList& kVolumeDown = lexicon::list("volume-down");
const PhraseList& kMute = lexicon::list("mute");
const PhraseList& kUnmute = lexicon::list("unmute");
const PhraseList& kLock = lexicon::list("lock");
const PhraseList& kScreenshot = lexicon::list("screenshot");
const PhraseList& kTime = lexicon::list("time");
const PhraseList& kDate = lexicon::list("date");
const PhraseList& kWeather = lexicon::list("weather");
const PhraseList& kIdentity = lexicon::list("identity");
const PhraseList& kHelp = lexicon::list("help");
const PhraseList& kStopMusic = lexicon::list("stop-music");
const PhraseList& kOpenFile = lexicon::list("open-file");
const PhraseList& kOpen = lexicon::list("open");
const PhraseList& kWebSearch = lexicon::list("web-search");
const PhraseList& kGreeting = lexicon::list("greeting");
const PhraseList& kThanks = lexicon::list("thanks");
const PhraseList& kGoodNight = lexicon::list("good-night");
const PhraseList& kNameAlone = lexicon::list("name-alone");
const PhraseList& kHowTo = lexicon::list("how-to");
const PhraseList& kNotWanted = lexicon::list("not-wanted");
const std::vector<std::string> kReminderWords = {
    "فكرني", "ذكرني", "نبهني", "صحيني", "remind", "wake",     "تايمر",  "موقت",
    "عداد",  "منبه",  "تذكير", "timer", "alarm",  "reminder", "ايقظني", "منبها"};

const char* const kSayQuit = "تحت أمرك يا دابيل، تصبح على خير.";
const char* const kAskShutdown = "متأكد إنك عايز تقفل الجهاز؟";
const char* const kAskRestart = "متأكد إنك عايز تعمل ريستارت؟";
const char* const kAskRunProgram = "ده برنامج مش ملف، أشغّله؟";
const char* const kSayWeatherFailed = "مش قادر أجيب حالة الجو دلوقتي يا دابيل.";
std::string unknownPlace(const std::string& said) {
  return "مش عارف مكان اسمه " + said + " يا دابيل.";
}
const char* const kSayThanks = "العفو يا دابيل، تحت أمرك.";
const char* const kSayGoodNight = "وانت من أهله يا دابيل.";
const char* const kSayCalled = "أيوه يا دابيل، سامعك.";
const char* const kSayIdentity =
    "أنا يارو، مساعدك على اللابتوب. بفتحلك برامج، بشغلك أغاني، وبقولك الجو والساعة.";
const char* const kSayHelp =
    "بشغلك أغاني وبوقفها، بفتح برامج ومواقع وملفات، بتحكم في الصوت، باخد سكرين شوت، بظبط تايمر "
    "ومنبه وبفكرك بحاجات، وبقولك الوقت والجو في أي مكان. اسألني أي حاجة.";
const char* const kSayStopMusic = "وقفت الأغنية يا دابيل.";
const char* const kSayMusicFailed =
    "مش قادر أوصل ليوتيوب دلوقتي يا دابيل. جرّب تقولي اسم الأغنية تاني.";
const char* const kSaySiteOpened = "فتحتلك الموقع يا دابيل.";
const char* const kSayFolderOpened = "فتحتلك المجلد.";
const char* const kSayFallbackFailed =
    "مش قادر أوصل للمخ دلوقتي يا دابيل، بس الأوامر شغالة عادي. جرّب تسألني تاني بعد شوية.";
const char* const kSayNothingHeard = "ما سمعتش حاجة، جرّب تاني.";

}  // namespace yaro::phrases
