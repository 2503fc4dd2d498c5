#include "desktop/windows/launcher.h"

#include <nlohmann/json.hpp>

#include "common/json.h"
#include "common/json_depth.h"
#include "common/utf8.h"
#include "desktop/folder_walk.h"
#include "desktop/windows/commands.h"
#include "platform/platform.h"

namespace yaro {
namespace {

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

Status startCommand(const WindowsShell& s, const Command& c) {
  return c.shown ? s.runShown(c.program, c.args) : s.run(c.program, c.args);
}

std::vector<std::string> startMenuFolders(const WindowsShell& d) {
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

std::string startAppsMatch(const WindowsShell& d, const std::string& needle) {
  const Command c = startAppsCommand();
  const auto out = d.runOut(c.program, c.args);
  if (!out.status.ok()) return "";
  return matchStartApps(out.text, needle);
}

std::vector<LaunchStep> windowsLaunchSteps(const WindowsShell& s) {
  const auto startTarget = [s](const std::string& target) {
    if (target.empty()) return false;
    ignoreStatus(startCommand(s, shellStartCommand(target)),
                 "a step that found its target ends the ladder, started or not");
    return true;
  };
  return {
      // A URI scheme goes to the shell as it is.
      [=](const AppSpec& app) {
        return !app.exec.empty() && app.exec.back() == ':' && startTarget(app.exec);
      },
      [=](const AppSpec& app) { return startTarget(s.resolveExe(app.exec)); },
      [=](const AppSpec& app) {
        const auto folders = startMenuFolders(s);
        return startTarget(findByStemThenName(
            app, [&](const std::string& needle) { return startMenuMatch(folders, needle); }));
      },
      [s](const AppSpec& app) {
        const std::string id = findByStemThenName(
            app, [&](const std::string& needle) { return startAppsMatch(s, needle); });
        if (id.empty()) return false;
        ignoreStatus(startCommand(s, packagedAppCommand(id)),
                     "a step that found its target ends the ladder, started or not");
        return true;
      },
  };
}

}  // namespace yaro
