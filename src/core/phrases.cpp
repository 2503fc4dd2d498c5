#include "core/phrases.h"

namespace yaro::phrases {

const std::vector<std::string> kQuit = {"اقفل يارو", "اقفل التطبيق", "اقفل البرنامج",
                                        "خروج من يارو"};
const std::vector<std::string> kShutdown = {"اقفل الكمبيوتر", "اطفي الكمبيوتر", "اغلق الجهاز",
                                            "shutdown"};
const std::vector<std::string> kRestart = {"ريستارت", "اعاده تشغيل", "restart"};
const std::vector<std::string> kVolumeUp = {"ارفع الصوت", "علي الصوت", "زود الصوت", "الصوت اعلي",
                                            "volume up"};
const std::vector<std::string> kVolumeDown = {"وطي الصوت", "اخفض الصوت", "قلل الصوت", "الصوت اوطي",
                                              "volume down"};
const std::vector<std::string> kMute = {"اكتم الصوت", "اسكت", "mute", "من غير صوت"};
const std::vector<std::string> kLock = {"اقفل الشاشه", "قفل الشاشه", "lock"};
const std::vector<std::string> kScreenshot = {"سكرين شوت", "صور الشاشه", "screenshot", "خد لقطه"};
const std::vector<std::string> kTime = {"الساعه كام", "كام الساعه", "الوقت كام", "الوقت دلوقتي",
                                        "what time"};
const std::vector<std::string> kDate = {"التاريخ", "تاريخ النهارده", "انهارده كام", "today date"};
const std::vector<std::string> kWeather = {"الجو", "الطقس", "weather"};
const std::vector<std::string> kIdentity = {"انت مين", "اسمك ايه", "who are you"};
const std::vector<std::string> kHelp = {"بتعرف تعمل ايه", "مساعده", "help", "تقدر تعمل ايه"};
const std::vector<std::string> kStopMusic = {"وقف الاغنيه", "اقفل الموسيقي", "وقف الموسيقي",
                                             "اقفل الاغنيه", "stop music"};
const std::vector<std::string> kOpenFile = {"افتح ملف", "شغل ملف", "open file"};
const std::vector<std::string> kOpen = {"افتح", "شغل", "شغلي", "ابدا", "open", "run"};
const std::vector<std::string> kWebSearch = {"ابحث عن",    "ابحث لي عن", "دور علي",
                                             "دور لي علي", "بحث عن",     "search for"};
const std::vector<std::string> kGreeting = {"السلام عليكم", "صباح الخير", "مساء الخير", "ازيك",
                                            "اهلا",         "هاي",        "hello",      "hi "};
const std::vector<std::string> kReminderWords = {"فكرني", "ذكرني", "نبهني",   "صحيني", "remind",
                                                 "wake",  "تايمر", "موقت",    "منبه",  "تذكير",
                                                 "timer", "alarm", "reminder"};

const char* const kSayQuit = "تحت أمرك يا دابيل، تصبح على خير.";
const char* const kAskShutdown = "متأكد إنك عايز تقفل الجهاز؟";
const char* const kAskRestart = "متأكد إنك عايز تعمل ريستارت؟";
const char* const kAskRunProgram = "ده برنامج مش ملف، أشغّله؟";
const char* const kSayWeatherFailed = "مش قادر أجيب حالة الجو دلوقتي يا دابيل.";
std::string unknownPlace(const std::string& said) {
  return "مش عارف مكان اسمه " + said + " يا دابيل.";
}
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
