#include "desktop/windows/launcher.h"

#include <nlohmann/json.hpp>

#include "common/json.h"
#include "common/json_depth.h"
#include "common/utf8.h"
#include "core/replies.h"
#include "desktop/folder_walk.h"
#include "desktop/windows/commands.h"
#include "platform/platform.h"

namespace yaro {
namespace {

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string start(const Desktop& d, const Command& c) {
  return c.shown ? d.runShown(c.program, c.args) : d.run(c.program, c.args);
}

}  // namespace

std::vector<std::string> startMenuFolders(const Desktop& d) {
  std::vector<std::string> folders;
  for (const char* var : {"ProgramData", "APPDATA"}) {
    const std::string base = d.getEnv(var);
    if (base.empty()) continue;
    folders.push_back(platform::joinPath({base, "Microsoft", "Windows", "Start Menu", "Programs"}));
  }
  return folders;
}

std::string startMenuMatch(const std::vector<std::string>& folders, const std::string& needle) {
  const std::string n = utf8::lower(needle);
  std::string found;
  for (const auto& folder : folders) {
    walkTree(folder, [&](const WalkEntry& e) {
      const std::string p = utf8::lower(e.path);
      if (!endsWith(p, ".lnk") || p.find(n) == std::string::npos) return true;
      found = e.path;
      return false;
    });
    if (!found.empty()) break;
  }
  return found;
}

std::string matchStartApps(const std::string& json, const std::string& needle) {
  // PowerShell may still write a name in a legacy code page: invalid bytes become U+FFFD, as
  // in request bodies, so one odd name never loses the others. Each entry is written out again
  // below, which recurses once per level, so the nesting is bounded first.
  if (!jsonDepthWithin(json)) return "";
  const auto list = nlohmann::json::parse(utf8::sanitize(json), nullptr, false);
  if (list.is_discarded() || !list.is_array()) return "";
  struct App {
    std::string name, id;
  };
  std::vector<App> apps;
  for (const auto& entry : list) {
    App a;
    // Member names in any case, as for request bodies; a member of the wrong type spoils the
    // whole list.
    if (!decodeLenient(entry.dump(), {{"Name", &a.name}, {"AppID", &a.id}})) return "";
    apps.push_back(std::move(a));
  }
  const std::string n = utf8::lower(needle);
  for (const auto& a : apps) {
    if (utf8::lower(a.name).find(n) != std::string::npos ||
        utf8::lower(a.id).find(n) != std::string::npos)
      return a.id;
  }
  return "";
}

std::string startAppsMatch(const Desktop& d, const std::string& needle) {
  const Command c = startAppsCommand();
  const auto out = d.runOut(c.program, c.args);
  if (!out.error.empty()) return "";
  return matchStartApps(out.text, needle);
}

std::string launchApp(const Desktop& d, const appSpec& app) {
  const std::string stem = execStem(app.Exec);
  const std::string lowerName = utf8::lower(app.Name);

  std::string target;
  if (!app.Exec.empty() && app.Exec.back() == ':') target = app.Exec;
  if (target.empty()) target = d.resolveExe(app.Exec);
  if (target.empty()) {
    const auto folders = startMenuFolders(d);
    target = startMenuMatch(folders, stem);
    if (target.empty()) target = startMenuMatch(folders, lowerName);
  }
  if (target.empty()) {
    std::string id = startAppsMatch(d, stem);
    if (id.empty()) id = startAppsMatch(d, lowerName);
    if (!id.empty()) {
      start(d, packagedAppCommand(id));
      return sayOpened(app.Name);
    }
    // Left to the shell, which still finds programs registered elsewhere.
    start(d, shellStartCommand(app.Exec));
    return sayTried(app.Name);
  }
  start(d, shellStartCommand(target));
  return sayOpened(app.Name);
}

}  // namespace yaro
