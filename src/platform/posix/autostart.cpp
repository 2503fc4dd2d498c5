#include "platform/autostart.h"

#include <unistd.h>

#include <filesystem>
#include <utility>

#include "platform/desktop_entry.h"
#include "platform/platform.h"
#include "platform/secret_store.h"

namespace yaro::platform {
namespace {

std::string autostartFile() {
  std::string config = getEnv("XDG_CONFIG_HOME");
  // XDG folders must be absolute: a relative value counts as unset.
  if (config.empty() || config[0] != '/') {
    const std::string home = getEnv("HOME");
    if (home.empty()) return "";
    config = joinPath({home, ".config"});
  }
  return joinPath({config, "autostart", "yaro.desktop"});
}

}  // namespace

Result<bool> autostartOn(const std::string& program) {
  const std::string path = autostartFile();
  if (path.empty()) return failure<bool>("no home folder");
  const auto text = readSecretFile(path);
  if (!text) return success(false);
  const auto exec = desktopExec(program, {kBackgroundFlag});
  if (!exec.ok()) return success(false);
  const auto hidden = desktopEntryValue(*text, "Hidden");
  const auto enabled = desktopEntryValue(*text, "X-GNOME-Autostart-enabled");
  return success(desktopEntryValue(*text, "Exec") == exec.value() &&
                 desktopEntryValue(*text, "Type") == "Application" && hidden != "true" &&
                 enabled != "false");
}

Status setAutostart(bool on, const std::string& program) {
  const std::string path = autostartFile();
  if (path.empty()) return failure("no home folder");
  std::error_code ec;
  if (!on) {
    std::filesystem::remove(toPath(path), ec);
    if (ec) return failure("remove " + path + ": " + ec.message());
    return {};
  }
  YARO_TRY_ASSIGN(std::string exec, desktopExec(program, {kBackgroundFlag}));
  std::filesystem::create_directories(toPath(path).parent_path(), ec);
  if (ec) return failure("create the folder of " + path + ": " + ec.message());
  DesktopEntry entry{"yaro",
                     "Egyptian Arabic voice assistant",
                     std::move(exec),
                     "yaro",
                     {{"Terminal", "false"}, {"X-GNOME-Autostart-enabled", "true"}}};
  return writeFileAtomic(path, desktopEntryText(entry));
}

std::string ownProgramPath() {
  std::error_code ec;
  const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? "" : fromPath(p);
}

}  // namespace yaro::platform
