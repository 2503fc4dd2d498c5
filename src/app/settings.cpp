#include "app/settings.h"

#include <cstdlib>

#include "common/url.h"
#include "core/cascade.h"
#include "platform/platform.h"

namespace yaro {
namespace {

bool allDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string orDefault(std::string (*getenv)(const std::string&), const char* name,
                      const char* fallback) {
  std::string v = getenv(name);
  while (!v.empty() && v.back() == '/') v.pop_back();
  return v.empty() ? fallback : v;
}

std::string orPublic(std::string (*getenv)(const std::string&), const char* name,
                     const std::string& address) {
  std::string v = getenv(name);
  return v.empty() ? address : v;
}

}  // namespace

bool isLoopbackAddr(const std::string& addr) {
  const auto parts = splitHostPort(addr);
  if (!parts) return false;
  switch (parts->kind) {
    case HostPort::Kind::name:
      return parts->host == "localhost";
    case HostPort::Kind::ipv4:
      return parts->host.rfind("127.", 0) == 0;
    case HostPort::Kind::ipv6:
      return parts->host == "[::1]";
  }
  return false;
}

Settings loadSettings(std::string (*getenv)(const std::string&)) {
  Settings s;
  const std::string addr = getenv("YARO_ADDR");
  s.listenAddr = isLoopbackAddr(addr) ? addr : kDefaultListenAddr;
  s.pageUrl = "http://" + s.listenAddr + "/";
  s.noWindow = getenv("YARO_NO_WINDOW") == "1";
  if (const std::string idle = getenv("YARO_IDLE_LIMIT_SECONDS");
      allDigits(idle) && idle.size() <= 6 && std::stoi(idle) > 0)
    s.idleLimit = std::chrono::seconds(std::stoi(idle));
  s.videoSiteHost = orDefault(getenv, "YARO_VIDEO_SITE", "https://www.youtube.com");
  s.thumbnailHost = orDefault(getenv, "YARO_THUMBNAIL_SITE", "https://i.ytimg.com");
  s.geminiApiHost =
      orDefault(getenv, "YARO_GEMINI_API", "https://generativelanguage.googleapis.com");
  s.textServiceHost = orDefault(getenv, "YARO_TEXT_SERVICE", "https://text.pollinations.ai");
  s.textServiceDomain = orDefault(getenv, "YARO_TEXT_SERVICE_DOMAIN", "pollinations.ai");
  s.ttsHost = orDefault(getenv, "YARO_TTS_SITE", "https://translate.google.com");
  s.weatherApiHost = orDefault(getenv, "YARO_WEATHER_API", "https://api.open-meteo.com");
  s.geocodingApiHost =
      orDefault(getenv, "YARO_GEOCODING_API", "https://geocoding-api.open-meteo.com");
  s.homePlace = orDefault(getenv, "YARO_HOME_PLACE", "إسكندرية");
  s.webSearchUrl = orDefault(getenv, "YARO_WEB_SEARCH", kDefaultWebSearch);
  s.sites = loadSiteAddresses(getenv);
  s.geminiKey.fromEnvironment = getenv("GEMINI_API_KEY");
  // USERPROFILE on Linux too, so the same tests drive both builds; HOME is the Linux default.
  std::string home = getenv("USERPROFILE");
  if (home.empty() && platform::osName() != std::string("windows")) home = getenv("HOME");
  s.geminiKey.filePath = geminiKeyPathFor(getenv("LOCALAPPDATA"), home);
  s.powerSupplyFolder = getenv("YARO_POWER_SUPPLY");
  s.systemToolDir = getenv("YARO_SYSTEM_DIR");
  return s;
}

SiteAddresses loadSiteAddresses(std::string (*getenv)(const std::string&)) {
  SiteAddresses s;
  s.youtube = orPublic(getenv, "YARO_SITE_YOUTUBE", s.youtube);
  s.google = orPublic(getenv, "YARO_SITE_GOOGLE", s.google);
  s.facebook = orPublic(getenv, "YARO_SITE_FACEBOOK", s.facebook);
  s.instagram = orPublic(getenv, "YARO_SITE_INSTAGRAM", s.instagram);
  s.twitter = orPublic(getenv, "YARO_SITE_TWITTER", s.twitter);
  s.linkedin = orPublic(getenv, "YARO_SITE_LINKEDIN", s.linkedin);
  s.gmail = orPublic(getenv, "YARO_SITE_GMAIL", s.gmail);
  s.whatsappWeb = orPublic(getenv, "YARO_SITE_WHATSAPP_WEB", s.whatsappWeb);
  s.telegramWeb = orPublic(getenv, "YARO_SITE_TELEGRAM_WEB", s.telegramWeb);
  s.netflix = orPublic(getenv, "YARO_SITE_NETFLIX", s.netflix);
  s.tiktok = orPublic(getenv, "YARO_SITE_TIKTOK", s.tiktok);
  s.amazon = orPublic(getenv, "YARO_SITE_AMAZON", s.amazon);
  s.noon = orPublic(getenv, "YARO_SITE_NOON", s.noon);
  return s;
}

}  // namespace yaro
