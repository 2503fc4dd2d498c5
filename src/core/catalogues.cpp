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

const Catalogue<appSpec>& appCatalogue() {
  static const Catalogue<appSpec> table = flatten<appSpec>({
      {{"المفكره", "نوت باد"}, appSpec{"المفكرة", "notepad.exe"}},
      {{"notepad"}, appSpec{"Notepad", "notepad.exe"}},
      {{"الحاسبه", "الاله الحاسبه", "الكالكوليتر", "كالكوليتر"}, appSpec{"الحاسبة", "calc.exe"}},
      {{"calculator", "calc"}, appSpec{"Calculator", "calc.exe"}},
      {{"الرسام"}, appSpec{"الرسام", "mspaint.exe"}},
      {{"paint"}, appSpec{"Paint", "mspaint.exe"}},
      {{"الملفات", "مستكشف الملفات"}, appSpec{"الملفات", "explorer.exe"}},
      {{"explorer"}, appSpec{"File Explorer", "explorer.exe"}},
      {{"موجه الاوامر", "الاوامر"}, appSpec{"موجه الأوامر", "cmd.exe"}},
      {{"cmd"}, appSpec{"Command Prompt", "cmd.exe"}},
      {{"مدير المهام"}, appSpec{"مدير المهام", "taskmgr.exe"}},
      {{"task manager", "taskmgr"}, appSpec{"Task Manager", "taskmgr.exe"}},
      {{"الاعدادات"}, appSpec{"الإعدادات", "ms-settings:"}},
      {{"settings"}, appSpec{"Settings", "ms-settings:"}},
      {{"كروم", "جوجل كروم"}, appSpec{"كروم", "chrome.exe"}},
      {{"chrome"}, appSpec{"Chrome", "chrome.exe"}},
      {{"ايدج"}, appSpec{"إيدج", "msedge.exe"}},
      {{"edge"}, appSpec{"Edge", "msedge.exe"}},
      {{"وورد"}, appSpec{"وورد", "winword.exe"}},
      {{"word"}, appSpec{"Word", "winword.exe"}},
      {{"اكسل", "اكسيل"}, appSpec{"إكسل", "excel.exe"}},
      {{"excel"}, appSpec{"Excel", "excel.exe"}},
      {{"بوربوينت"}, appSpec{"بوربوينت", "powerpnt.exe"}},
      {{"powerpoint"}, appSpec{"PowerPoint", "powerpnt.exe"}},
      {{"الكاميرا"}, appSpec{"الكاميرا", "microsoft.windows.camera:"}},
      {{"camera"}, appSpec{"Camera", "microsoft.windows.camera:"}},
      {{"قص الشاشه"}, appSpec{"أداة القص", "snippingtool.exe"}},
      {{"snipping"}, appSpec{"Snipping Tool", "snippingtool.exe"}},
      {{"لوحه التحكم"}, appSpec{"لوحة التحكم", "control.exe"}},
      {{"control panel"}, appSpec{"Control Panel", "control.exe"}},
      {{"فوتوشوب"}, appSpec{"فوتوشوب", "photoshop.exe"}},
      {{"photoshop"}, appSpec{"Photoshop", "photoshop.exe"}},
      {{"كود", "vscode", "فيجوال ستوديو كود"}, appSpec{"VS Code", "code.exe"}},
      {{"سبوتيفاي"}, appSpec{"سبوتيفاي", "spotify:"}},
      {{"spotify"}, appSpec{"Spotify", "spotify:"}},
      {{"واتساب", "واتس اب", "واتس"}, appSpec{"واتساب", "whatsapp:"}},
      {{"whatsapp"}, appSpec{"WhatsApp", "whatsapp:"}},
      {{"تليجرام"}, appSpec{"تليجرام", "telegram:"}},
      {{"telegram"}, appSpec{"Telegram", "telegram:"}},
      {{"vlc", "المشغل"}, appSpec{"VLC", "vlc.exe"}},
      {{"التيرمنال", "terminal"}, appSpec{"Terminal", "wt.exe"}},
      {{"باور شل", "powershell"}, appSpec{"PowerShell", "powershell.exe"}},
      {{"التقويم"}, appSpec{"التقويم", "outlookcal:"}},
      {{"calendar"}, appSpec{"Calendar", "outlookcal:"}},
      {{"البريد"}, appSpec{"البريد", "outlook:"}},
      {{"outlook"}, appSpec{"Outlook", "outlook:"}},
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

std::optional<appSpec> findApp(const std::string& normalized) {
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
