#include "core/catalogues.h"

#include <memory>

#include "core/cascade.h"
#include "core/phrase_match.h"

namespace yaro {
namespace {

// One catalogue row: every key that leads to the same value.
template <class T>
struct Row {
  std::vector<std::string> keys;
  T value;
};

template <class T>
Catalogue<T> flatten(const std::vector<Row<T>>& rows) {
  Catalogue<T> table;
  for (const auto& row : rows)
    for (const auto& key : row.keys) table.emplace_back(key, row.value);
  return table;
}

// Keys are found as the trigger phrases are, as whole words that may carry clitics
// («الواتس», «بالوورد»), never inside another word («word» in «password»).
template <class T>
std::optional<T> firstKeyIn(const Catalogue<T>& table, const std::string& text) {
  const MatchText words(text);
  for (const auto& [key, value] : table)
    if (words.find(key).ok()) return value;
  return std::nullopt;
}

}  // namespace

Catalogue<std::string> siteCatalogue(const SiteAddresses& a) {
  return flatten<std::string>({
      {{"يوتيوب", "youtube"}, a.youtube},
      {{"جوجل", "google"}, a.google},
      {{"فيسبوك", "فيس بوك", "فيس", "facebook"}, a.facebook},
      {{"انستقرام", "انستجرام", "انستاجرام", "انستا", "instagram"}, a.instagram},
      {{"تويتر", "twitter"}, a.twitter},
      {{"لينكد ان", "linkedin"}, a.linkedin},
      {{"جيميل", "gmail"}, a.gmail},
      {{"واتساب ويب"}, a.whatsappWeb},
      {{"تليجرام ويب"}, a.telegramWeb},
      {{"نتفليكس", "netflix"}, a.netflix},
      {{"تيك توك", "تيكتوك", "tiktok"}, a.tiktok},
      {{"امازون", "amazon"}, a.amazon},
      {{"=نون"}, a.noon},  // whole: «فنون» is arts
  });
}

const Catalogue<AppSpec>& appCatalogue() {
  static const Catalogue<AppSpec> table = flatten<AppSpec>({
      {{"المفكره", "نوت باد"}, AppSpec{"المفكرة", "notepad.exe"}},
      {{"notepad"}, AppSpec{"Notepad", "notepad.exe"}},
      {{"الحاسبه", "الاله الحاسبه", "الكالكوليتر", "كالكوليتر"}, AppSpec{"الحاسبة", "calc.exe"}},
      {{"calculator", "calc"}, AppSpec{"Calculator", "calc.exe"}},
      {{"الرسام"}, AppSpec{"الرسام", "mspaint.exe"}},
      {{"paint"}, AppSpec{"Paint", "mspaint.exe"}},
      {{"الملفات", "مستكشف الملفات"}, AppSpec{"الملفات", "explorer.exe"}},
      {{"explorer"}, AppSpec{"File Explorer", "explorer.exe"}},
      {{"موجه الاوامر", "الاوامر"}, AppSpec{"موجه الأوامر", "cmd.exe"}},
      {{"cmd"}, AppSpec{"Command Prompt", "cmd.exe"}},
      {{"مدير المهام"}, AppSpec{"مدير المهام", "taskmgr.exe"}},
      {{"task manager", "taskmgr"}, AppSpec{"Task Manager", "taskmgr.exe"}},
      {{"الاعدادات"}, AppSpec{"الإعدادات", "ms-settings:"}},
      {{"settings"}, AppSpec{"Settings", "ms-settings:"}},
      {{"كروم", "جوجل كروم"}, AppSpec{"كروم", "chrome.exe"}},
      {{"chrome"}, AppSpec{"Chrome", "chrome.exe"}},
      {{"ايدج"}, AppSpec{"إيدج", "msedge.exe"}},
      {{"edge"}, AppSpec{"Edge", "msedge.exe"}},
      {{"فايرفوكس", "فاير فوكس"}, AppSpec{"فايرفوكس", "firefox.exe"}},
      {{"firefox"}, AppSpec{"Firefox", "firefox.exe"}},
      {{"وورد"}, AppSpec{"وورد", "winword.exe"}},
      {{"word"}, AppSpec{"Word", "winword.exe"}},
      {{"اكسل", "اكسيل"}, AppSpec{"إكسل", "excel.exe"}},
      {{"excel"}, AppSpec{"Excel", "excel.exe"}},
      {{"بوربوينت", "باور بوينت", "باوربوينت"}, AppSpec{"بوربوينت", "powerpnt.exe"}},
      {{"powerpoint"}, AppSpec{"PowerPoint", "powerpnt.exe"}},
      {{"الكاميرا"}, AppSpec{"الكاميرا", "microsoft.windows.camera:"}},
      {{"camera"}, AppSpec{"Camera", "microsoft.windows.camera:"}},
      {{"قص الشاشه"}, AppSpec{"أداة القص", "snippingtool.exe"}},
      {{"snipping"}, AppSpec{"Snipping Tool", "snippingtool.exe"}},
      {{"لوحه التحكم"}, AppSpec{"لوحة التحكم", "control.exe"}},
      {{"control panel"}, AppSpec{"Control Panel", "control.exe"}},
      {{"فوتوشوب"}, AppSpec{"فوتوشوب", "photoshop.exe"}},
      {{"photoshop"}, AppSpec{"Photoshop", "photoshop.exe"}},
      {{"كود", "vscode", "فيجوال ستوديو كود"}, AppSpec{"VS Code", "code.exe"}},
      {{"سبوتيفاي"}, AppSpec{"سبوتيفاي", "spotify:"}},
      {{"spotify"}, AppSpec{"Spotify", "spotify:"}},
      {{"واتساب", "واتس اب", "واتس"}, AppSpec{"واتساب", "whatsapp:"}},
      {{"whatsapp"}, AppSpec{"WhatsApp", "whatsapp:"}},
      {{"تليجرام"}, AppSpec{"تليجرام", "telegram:"}},
      {{"telegram"}, AppSpec{"Telegram", "telegram:"}},
      {{"تيمز", "مايكروسوفت تيمز"}, AppSpec{"تيمز", "msteams:"}},
      {{"teams"}, AppSpec{"Teams", "msteams:"}},
      {{"زووم", "زوم"}, AppSpec{"زووم", "zoommtg:"}},
      {{"zoom"}, AppSpec{"Zoom", "zoommtg:"}},
      {{"ديسكورد", "ديس كورد"}, AppSpec{"ديسكورد", "discord:"}},
      {{"discord"}, AppSpec{"Discord", "discord:"}},
      {{"vlc", "المشغل"}, AppSpec{"VLC", "vlc.exe"}},
      {{"التيرمنال", "terminal"}, AppSpec{"Terminal", "wt.exe"}},
      {{"باور شل", "powershell"}, AppSpec{"PowerShell", "powershell.exe"}},
      {{"التقويم"}, AppSpec{"التقويم", "outlookcal:"}},
      {{"calendar"}, AppSpec{"Calendar", "outlookcal:"}},
      {{"البريد"}, AppSpec{"البريد", "outlook:"}},
      {{"outlook"}, AppSpec{"Outlook", "outlook:"}},
  });
  return table;
}

const Catalogue<std::string>& siteCatalogue() {
  static const Catalogue<std::string> table = siteCatalogue(SiteAddresses{});
  return table;
}

const Catalogue<std::string>& folderCatalogue() {
  static const Catalogue<std::string> table = flatten<std::string>({
      {{"التحميلات", "التنزيلات", "داونلودز", "downloads"}, "downloads"},
      {{"المستندات", "documents"}, "documents"},
      {{"الديسكتوب", "سطح المكتب", "desktop"}, "desktop"},
      {{"الصور", "pictures"}, "pictures"},
  });
  return table;
}

std::optional<AppSpec> findApp(const std::string& normalized) {
  return firstKeyIn(appCatalogue(), normalized);
}

std::optional<std::string> findSite(const std::string& normalized) {
  return firstKeyIn(siteCatalogue(), normalized);
}

std::optional<std::string> findSiteIn(const Catalogue<std::string>& sites,
                                      const std::string& normalized) {
  return firstKeyIn(sites, normalized);
}

std::optional<std::string> findFolder(const std::string& normalized) {
  return firstKeyIn(folderCatalogue(), normalized);
}

}  // namespace yaro
