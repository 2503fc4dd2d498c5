#pragma once
// The fixed catalogues of applications, web sites and the user's folders, looked up by the
// open rule and by the music detector. Keys are in normalised form; tables never change.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/phrase_match.h"
#include "core/records.h"

namespace yaro {

// The address each catalogued site opens; every one defaults to the site's public address
// (the settings may point them elsewhere).
struct SiteAddresses {
  std::string youtube = "https://www.youtube.com";
  std::string google = "https://www.google.com";
  std::string facebook = "https://www.facebook.com";
  std::string instagram = "https://www.instagram.com";
  std::string twitter = "https://x.com";
  std::string linkedin = "https://www.linkedin.com";
  std::string gmail = "https://mail.google.com";
  std::string whatsappWeb = "https://web.whatsapp.com";
  std::string telegramWeb = "https://web.telegram.org";
  std::string netflix = "https://www.netflix.com";
  std::string tiktok = "https://www.tiktok.com";
  std::string amazon = "https://www.amazon.eg";
  std::string noon = "https://www.noon.com/egypt-ar/";
};

template <class T>
using Catalogue = std::vector<std::pair<Phrase, T>>;

// The three tables, built once on first use (the server builds them before it serves); the
// site table of the free functions holds the public addresses.
const Catalogue<AppSpec>& appCatalogue();
const Catalogue<std::string>& siteCatalogue();
Catalogue<std::string> siteCatalogue(const SiteAddresses& addresses);
const Catalogue<std::string>& folderCatalogue();

// The value of the first key that occurs in `normalized` as whole words (clitics allowed).
std::optional<AppSpec> findApp(const std::string& normalized);
std::optional<std::string> findSite(const std::string& normalized);
std::optional<std::string> findFolder(const std::string& normalized);
// The same look-up in a site table of other addresses (siteCatalogue(addresses)).
std::optional<std::string> findSiteIn(const Catalogue<std::string>& sites,
                                      const std::string& normalized);

}  // namespace yaro
