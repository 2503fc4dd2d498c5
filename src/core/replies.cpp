#include "core/replies.h"

namespace yaro {

const char* actionReply(const std::string& kind) {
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

std::string sayOpened(const std::string& name) { return "فتحتلك " + name + " يا دابيل."; }

std::string sayTried(const std::string& name) {
  return "حاولت أفتح " + name + "، لو مفتحش يبقى مش متسطب على الجهاز.";
}

}  // namespace yaro
