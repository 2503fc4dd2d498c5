#include "core/catalogues.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/normalize.h"

namespace yaro {
namespace {

TEST(Catalogues, TablesHoldEveryKeyOnce) {
  EXPECT_EQ(appCatalogue().size(), 77u);
  EXPECT_EQ(siteCatalogue().size(), 29u);
  EXPECT_EQ(folderCatalogue().size(), 11u);
  std::set<std::pair<std::string, std::string>> entries;
  for (const auto& [key, app] : appCatalogue()) entries.insert({app.name, app.exec});
  EXPECT_EQ(entries.size(), 54u);
  std::set<std::string> sites, folders;
  for (const auto& [key, address] : siteCatalogue()) sites.insert(address);
  for (const auto& [key, kind] : folderCatalogue()) folders.insert(kind);
  EXPECT_EQ(sites.size(), 13u);
  EXPECT_EQ(folders, (std::set<std::string>{"desktop", "documents", "downloads", "pictures"}));
  // Keys are distinct and already normalised, so normalised utterances can hold them.
  for (const auto* table : {&siteCatalogue(), &folderCatalogue()}) {
    std::set<std::string> keys;
    for (const auto& [key, value] : *table) {
      EXPECT_TRUE(keys.insert(key.text).second) << key.text;
      EXPECT_EQ(normalize(key.text), key.text);
    }
  }
  std::set<std::string> keys;
  for (const auto& [key, app] : appCatalogue()) {
    EXPECT_TRUE(keys.insert(key.text).second) << key.text;
    EXPECT_EQ(normalize(key.text), key.text);
    const bool scheme = app.exec.back() == ':';
    const bool exe = app.exec.size() > 4 && app.exec.substr(app.exec.size() - 4) == ".exe";
    EXPECT_TRUE(scheme || exe) << app.exec;
  }
  for (const auto& [key, address] : siteCatalogue()) EXPECT_EQ(address.rfind("https://", 0), 0u);
}

TEST(Catalogues, LookUpsFindAKeyAsWholeWordsAnywhereInTheText) {
  struct Case {
    std::string text, name, exec;
  };
  for (const auto& c : std::vector<Case>{
           {"افتح جوجل كروم", "كروم", "chrome.exe"},
           {"شغل chrome", "Chrome", "chrome.exe"},
           // Keys are whole words that may carry clitics, and spoken short forms.
           {"open edge please", "Edge", "msedge.exe"},
           {"افتحلي الواتس", "واتساب", "whatsapp:"},
           {"افتح واتس اب", "واتساب", "whatsapp:"},
           {"افتح الاكسيل", "إكسل", "excel.exe"},
           {"افتح الوورد", "وورد", "winword.exe"},
           {"وافتح الكالكوليتر", "الحاسبة", "calc.exe"},
           {"افتح الاله الحاسبه", "الحاسبة", "calc.exe"},
           {"calculator please", "Calculator", "calc.exe"},
           {"افتح موجه الاوامر", "موجه الأوامر", "cmd.exe"},
           {"افتح الاعدادات", "الإعدادات", "ms-settings:"},
           {"افتح قص الشاشه", "أداة القص", "snippingtool.exe"},
           {"افتح لوحه التحكم", "لوحة التحكم", "control.exe"},
           // Arabic keys that lead to an English name.
           {"افتح فيجوال ستوديو كود", "VS Code", "code.exe"},
           {"شغل المشغل", "VLC", "vlc.exe"},
           {"افتح التيرمنال", "Terminal", "wt.exe"},
           {"افتح باور شل", "PowerShell", "powershell.exe"},
           {"افتح التقويم", "التقويم", "outlookcal:"},
           {"افتح البريد", "البريد", "outlook:"},
           {"افتح واتساب ويب", "واتساب", "whatsapp:"},
       }) {
    const auto app = findApp(c.text);
    ASSERT_TRUE(app) << c.text;
    EXPECT_EQ(app->name, c.name) << c.text;
    EXPECT_EQ(app->exec, c.exec) << c.text;
  }
  const std::map<std::string, std::string> sites = {
      {"افتح جوجل كروم", "https://www.google.com"},
      {"افتح نون", "https://www.noon.com/egypt-ar/"},
      {"افتح فيس بوك", "https://www.facebook.com"},
      {"افتح الفيس", "https://www.facebook.com"},
      {"افتحلي الانستا", "https://www.instagram.com"},
      {"عالتيكتوك", ""},
      {"open youtube", "https://www.youtube.com"},
      {"افتح انستجرام", "https://www.instagram.com"},
      {"افتح لينكد ان", "https://www.linkedin.com"},
      {"gmail", "https://mail.google.com"},
      {"تليجرام ويب", "https://web.telegram.org"},
      {"امازون", "https://www.amazon.eg"},
      {"twitter", "https://x.com"},
  };
  for (const auto& [text, address] : sites) EXPECT_EQ(findSite(text).value_or(""), address) << text;
  const std::map<std::string, std::string> folders = {
      {"افتح الصوره", "pictures"},
      {"افتح التنزيلات", "downloads"},
      {"افتح سطح المكتب", "desktop"},
      {"documents", "documents"},
  };
  for (const auto& [text, kind] : folders) EXPECT_EQ(findFolder(text), kind) << text;
}

TEST(Catalogues, TextThatIsNotNormalisedOrEmptyFindsNothing) {
  for (const char* text : {"", "Chrome", "افتح لوحة التحكم", "YOUTUBE", "افتح الآلة", "مفيش حاجة",
                           // A key inside another word is no key.
                           "open knowledge base", "افتح القانون", "my password", "افتح الفنون",
                           "الكودايين", "اسكتلندا", "scalculator"}) {
    EXPECT_FALSE(findApp(text)) << text;
    EXPECT_FALSE(findSite(text)) << text;
    EXPECT_FALSE(findFolder(text)) << text;
  }
}

}  // namespace
}  // namespace yaro
