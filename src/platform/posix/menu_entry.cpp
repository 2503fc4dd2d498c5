#include "platform/menu_entry.h"

#include <filesystem>
#include <utility>

#include "platform/desktop_entry.h"
#include "platform/platform.h"
#include "platform/secret_store.h"

namespace yaro::platform {
namespace {

std::string dataHome() {
  std::string data = getEnv("XDG_DATA_HOME");
  // XDG folders must be absolute: a relative value counts as unset.
  if (!data.empty() && data[0] == '/') return data;
  const std::string home = getEnv("HOME");
  return home.empty() ? "" : joinPath({home, ".local", "share"});
}

Status writeWithFolder(const std::string& path, const std::string& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(toPath(path).parent_path(), ec);
  if (ec) return failure("create the folder of " + path + ": " + ec.message());
  return writeFileAtomic(path, bytes);
}

}  // namespace

std::vector<std::string> menuEntryFiles() {
  const std::string base = dataHome();
  if (base.empty()) return {};
  return {joinPath({base, "applications", "yaro.desktop"}),
          joinPath({base, "icons", "hicolor", "scalable", "apps", "yaro.svg"})};
}

Status installMenuEntry(const std::string& program, std::string_view svg) {
  const auto files = menuEntryFiles();
  if (files.empty()) return failure("no home folder");
  YARO_TRY_ASSIGN(std::string exec, desktopExec(program, {}));
  // The icon first: a menu entry never points at an icon that is not there yet.
  YARO_TRY(writeWithFolder(files[1], std::string(svg)));
  const DesktopEntry entry{"yaro",
                           "Egyptian Arabic voice assistant",
                           std::move(exec),
                           "yaro",
                           {{"Name[ar]", "يارو"},
                            {"Comment[ar]", "مساعد صوتي بالمصري"},
                            {"Terminal", "false"},
                            {"Categories", "Utility;"},
                            {"Keywords", "voice;assistant;yaro;يارو;"}}};
  return writeWithFolder(files[0], desktopEntryText(entry));
}

Status uninstallMenuEntry() {
  const auto files = menuEntryFiles();
  if (files.empty()) return failure("no home folder");
  for (const auto& f : files) {
    std::error_code ec;
    std::filesystem::remove(toPath(f), ec);
    if (ec) return failure("remove " + f + ": " + ec.message());
  }
  return {};
}

}  // namespace yaro::platform
