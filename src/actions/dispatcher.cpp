#include "actions/dispatcher.h"

#include "actions/commands.h"
#include "actions/file_lookup.h"
#include "actions/launcher.h"

namespace yaro {
namespace {

const char* replyFor(const std::string& kind) {
  if (kind == "url") return "فتحتلك الموقع.";
  if (kind == "folder") return "فتحتلك المجلد.";
  if (kind == "lock") return "قفلت الشاشة.";
  if (kind == "mute") return "كتمت الصوت.";
  if (kind == "volume_up") return "عليت الصوت.";
  if (kind == "volume_down") return "وطيت الصوت.";
  if (kind == "restart") return "تمام، الجهاز هيعمل ريستارت بعد 5 ثواني.";
  if (kind == "shutdown") return "تمام، الجهاز هيقفل بعد 5 ثواني.";
  return "عملت اللي طلبته.";
}

std::string openFile(const Desktop& d, const std::string& name) {
  const std::string path = findFile(name, fileSearchRoots(d.userProfile()));
  if (path.empty()) return "مش لاقي ملف بالاسم ده يا دابيل.";
  d.shellOpen(path);
  return "فتحتلك الملف.";
}

std::string screenshot(const Desktop& d, const Command& c) {
  const auto out = d.runOut(c.program, c.args);
  return screenshotSaved(out.error, out.text) ? "خدت سكرين شوت وحفظتها في مجلد الصور."
                                              : "مش قادر آخد سكرين شوت.";
}

}  // namespace

std::string runAction(const Desktop& d, const std::string& kind, const std::string& arg) {
  if (kind == "app") return launchApp(d, arg);
  if (kind == "file") return openFile(d, arg);
  const std::string folder = kind == "folder" ? userFolder(arg, d.userProfile()) : "";
  const auto command = actionCommand(kind, arg, folder);
  if (!command) return replyFor(kind);
  if (kind == "screenshot") return screenshot(d, *command);
  d.run(command->program, command->args);
  return replyFor(kind);
}

}  // namespace yaro
