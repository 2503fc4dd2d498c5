#include "desktop/linux/desktop_entries.h"

#include <algorithm>
#include <fstream>

#include "common/utf8.h"
#include "desktop/folder_walk.h"
#include "platform/desktop.h"

namespace yaro {
namespace {

// The group an entry's keys belong to comes first in the file; a larger file is not an entry
// anyone wrote by hand, and the rest of it is not needed.
constexpr std::size_t kEntryReadLimit = std::size_t{64} * 1024;

constexpr std::string_view kSuffix = ".desktop";

std::string_view trimAscii(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// The escapes a string value may hold: \s, \n, \t, \r and \\.
std::string unescape(std::string_view v) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '\\' || i + 1 == v.size()) {
      out += v[i];
      continue;
    }
    switch (v[++i]) {
      case 's':
        out += ' ';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        out += '\\';
        out += v[i];
    }
  }
  return out;
}

bool readEntry(const std::string& path, std::string& text) {
  // Following a link at the path; a pipe or a device would block or never end.
  if (platform::pathKind(path) != platform::EntryKind::file) return false;
  std::ifstream in(platform::toPath(path), std::ios::binary);
  if (!in) return false;
  text.clear();
  char buf[8192];
  while (text.size() < kEntryReadLimit) {
    in.read(buf, static_cast<std::streamsize>(std::min(sizeof buf, kEntryReadLimit - text.size())));
    text.append(buf, static_cast<std::size_t>(in.gcount()));
    if (!in) break;
  }
  return !in.bad();
}

// A TryExec program counts when it is found: a bare name along PATH, an absolute path where
// it stands. Anything else cannot be found.
bool installed(const LinuxTools& d, const std::string& program) {
  if (program.empty()) return true;
  if (program.find('/') != std::string::npos && program[0] != '/') return false;
  return d.findProgram && !d.findProgram(program).empty();
}

// Windows takes both separators; elsewhere only "/" is one.
constexpr std::string_view kSeps = platform::kPathSep == '/' ? "/" : "/\\";

bool isSep(char c) { return kSeps.find(c) != std::string_view::npos; }

}  // namespace

DesktopEntry parseDesktopEntry(std::string_view text) {
  DesktopEntry e;
  bool inGroup = false;
  bool seenGroup = false;
  std::string type;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = trimAscii(text.substr(0, nl));
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      // The group's keys end where the next group starts; it is read only once.
      if (inGroup) break;
      inGroup = line == "[Desktop Entry]";
      seenGroup = seenGroup || inGroup;
      continue;
    }
    if (!inGroup) continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = trimAscii(line.substr(0, eq));
    const std::string_view value = trimAscii(line.substr(eq + 1));
    if (key == "Name") {
      e.name = unescape(value);
    } else if (key == "Type") {
      type = value;
    } else if (key == "TryExec") {
      e.tryExec = unescape(value);
    } else if ((key == "Hidden" || key == "NoDisplay") && value == "true") {
      e.shown = false;
    }
  }
  e.application = seenGroup && type == "Application";
  return e;
}

std::string desktopFileId(const std::string& folder, const std::string& path) {
  std::string rel = path.compare(0, folder.size(), folder) == 0 ? path.substr(folder.size()) : path;
  std::size_t lead = 0;
  while (lead < rel.size() && isSep(rel[lead])) ++lead;
  rel.erase(0, lead);
  for (char& c : rel)
    if (isSep(c)) c = '-';
  return rel;
}

DesktopEntryMatch desktopEntryMatch(const LinuxTools& d, const std::vector<std::string>& folders,
                                    const std::string& needle) {
  const std::string n = utf8::lower(needle);
  if (n.empty()) return {};
  DesktopEntryMatch found;
  std::string text;
  for (const auto& folder : folders) {
    walkTree(folder, [&](const WalkEntry& w) {
      if (w.folder || w.name.size() <= kSuffix.size() ||
          w.name.compare(w.name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
        return true;
      if (!readEntry(w.path, text)) return true;
      const DesktopEntry e = parseDesktopEntry(text);
      if (!e.application || !e.shown) return true;
      const std::string stem = w.name.substr(0, w.name.size() - kSuffix.size());
      if (utf8::lower(stem).find(n) == std::string::npos &&
          utf8::lower(e.name).find(n) == std::string::npos)
        return true;
      if (!installed(d, e.tryExec)) return true;
      found = {desktopFileId(folder, w.path), w.path};
      return false;
    });
    if (!found.path.empty()) break;
  }
  return found;
}

}  // namespace yaro
