#pragma once
// The fixed catalogues of applications, web sites and the user's folders, looked up by the
// open rule and by the music detector. Keys are in normalised form; tables never change.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "intent/records.h"

namespace yaro {

struct CascadeOps;

// The address each catalogued site opens; every one defaults to the site's public address.
struct SiteAddresses {
  std::string youtube;      // YARO_SITE_YOUTUBE
  std::string google;       // YARO_SITE_GOOGLE
  std::string facebook;     // YARO_SITE_FACEBOOK
  std::string instagram;    // YARO_SITE_INSTAGRAM
  std::string twitter;      // YARO_SITE_TWITTER
  std::string linkedin;     // YARO_SITE_LINKEDIN
  std::string gmail;        // YARO_SITE_GMAIL
  std::string whatsappWeb;  // YARO_SITE_WHATSAPP_WEB
  std::string telegramWeb;  // YARO_SITE_TELEGRAM_WEB
  std::string netflix;      // YARO_SITE_NETFLIX
  std::string tiktok;       // YARO_SITE_TIKTOK
  std::string amazon;       // YARO_SITE_AMAZON
  std::string noon;         // YARO_SITE_NOON
};

// Reads the addresses through `getenv`; an unset or empty variable keeps the public address.
SiteAddresses loadSiteAddresses(std::string (*getenv)(const std::string&));

template <class T>
using Catalogue = std::vector<std::pair<std::string, T>>;

// The three tables, built once on first use (the server builds them before it serves).
const Catalogue<appSpec>& appCatalogue();
const Catalogue<std::string>& siteCatalogue();
const Catalogue<std::string>& folderCatalogue();

// The value of the first key that occurs in `normalized` as a plain substring.
std::optional<appSpec> findApp(const std::string& normalized);
std::optional<std::string> findSite(const std::string& normalized);
std::optional<std::string> findFolder(const std::string& normalized);

// Builds the tables and registers the three look-ups with the cascade.
void registerCatalogues(CascadeOps& ops);

}  // namespace yaro
