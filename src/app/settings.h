#pragma once
// Settings read once from the environment. Every online service is reached at an origin that
// defaults to its public address, so tests can point the services at local stand-ins.
#include <chrono>
#include <string>

#include "core/catalogues.h"
#include "services/gemini_key.h"

namespace yaro {

struct Settings {
  std::string listenAddr;  // host:port on a loopback address
  std::string pageUrl;     // "http://" + listenAddr + "/"
  bool noWindow = false;   // YARO_NO_WINDOW=1: never open a browser window
  // YARO_IDLE_LIMIT_SECONDS: how long the page may be silent before the program ends (a whole
  // number of seconds from 1; ten minutes when unset or not such a number).
  std::chrono::seconds idleLimit{600};
  bool background = false;        // started with --background (not from the environment)
  std::string videoSiteHost;      // YARO_VIDEO_SITE
  std::string thumbnailHost;      // YARO_THUMBNAIL_SITE
  std::string geminiApiHost;      // YARO_GEMINI_API
  std::string textServiceHost;    // YARO_TEXT_SERVICE
  std::string textServiceDomain;  // YARO_TEXT_SERVICE_DOMAIN
  std::string ttsHost;            // YARO_TTS_SITE
  std::string weatherApiHost;     // YARO_WEATHER_API
  std::string geocodingApiHost;   // YARO_GEOCODING_API
  // YARO_HOME_PLACE: where prayer times are computed when none is named, until the user says
  // where they live; a built-in place's name (Arabic or English), Alexandria by default.
  std::string homePlace;
  std::string webSearchUrl;  // YARO_WEB_SEARCH; a search address is this + "?q=" + escaped text
  SiteAddresses sites;       // YARO_SITE_*: where each catalogued site opens
  // GEMINI_API_KEY and the key file's place (from LOCALAPPDATA, else USERPROFILE, else on
  // Linux HOME); the file itself is read at each use.
  GeminiKeySource geminiKey;
  // YARO_POWER_SUPPLY (Linux): the folder laid out as /sys/class/power_supply that the battery
  // is read from; "" for the kernel's own.
  std::string powerSupplyFolder;
  // YARO_SYSTEM_DIR (Windows): the folder the system's own tools (cmd, powershell, rundll32,
  // shutdown, explorer) are looked for in before the system folders; "" for those folders.
  std::string systemToolDir;
};

constexpr const char* kDefaultListenAddr = "127.0.0.1:8791";

// Reads the settings through `getenv`; start-up reads them once and hands them on (tests pass
// their own look-up).
Settings loadSettings(std::string (*getenv)(const std::string&));

// Reads the site addresses through `getenv`; an unset or empty variable keeps the public
// address, and a given one is taken as it is.
SiteAddresses loadSiteAddresses(std::string (*getenv)(const std::string&));

// True for "127.x.y.z:port", "[::1]:port" and "localhost:port" with a port in 1..65535.
bool isLoopbackAddr(const std::string& addr);

}  // namespace yaro
