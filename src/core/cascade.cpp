#include "core/cascade.h"

#include "common/url.h"
#include "common/utf8.h"
#include "core/rules.h"

namespace yaro {

bool isProgramFile(const std::string& path) {
  // Every type that Windows runs rather than shows when it is opened: programs and installers,
  // script hosts' files, control-panel items and consoles, registry files, web applications,
  // Java archives, shortcuts of any kind and deployment manifests.
  static const char* const kRunnable[] = {".exe",         ".com",
                                          ".bat",         ".cmd",
                                          ".msi",         ".msp",
                                          ".ps1",         ".psc1",
                                          ".vbs",         ".vbe",
                                          ".js",          ".jse",
                                          ".wsf",         ".wsh",
                                          ".scr",         ".pif",
                                          ".hta",         ".cpl",
                                          ".msc",         ".reg",
                                          ".jar",         ".lnk",
                                          ".url",         ".appref-ms",
                                          ".application", ".settingcontent-ms"};
  const std::size_t dot = path.find_last_of("./\\");
  if (dot == std::string::npos || path[dot] != '.') return false;
  std::string ext = path.substr(dot);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const char* r : kRunnable)
    if (ext == r) return true;
  return false;
}

std::string searchableQuery(const std::string& base, const std::string& text) {
  std::size_t size = base.size() + 3;  // "?q="
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t next = pos;
    utf8::decode(text, next);
    const std::size_t charSize = escapeQueryComponent(text.substr(pos, next - pos)).size();
    if (size + charSize >= kMaxSearchUrl) break;
    size += charSize;
    pos = next;
  }
  return utf8::trim(std::string_view(text).substr(0, pos));
}

std::string webSearchUrl(const std::string& base, const std::string& text) {
  return base + "?q=" + escapeQueryComponent(text);
}

AskResponse ask(const CascadePorts& ports, const std::string& text, PlayerState player) {
  return askWithRule(ports, text, player).reply;
}

}  // namespace yaro
