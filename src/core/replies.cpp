#include "core/replies.h"

#include "core/phrases.h"

namespace yaro {

const char* actionReply(ActionKind kind) {
  switch (kind) {
    // The same sentences the open rule says when it finds a site or a folder.
    case ActionKind::url:
      return phrases::kSaySiteOpened;
    case ActionKind::folder:
      return phrases::kSayFolderOpened;
    case ActionKind::lock:
      return "قفلت الشاشة.";
    case ActionKind::mute:
      return "كتمت الصوت.";
    case ActionKind::unmute:
      return "رجعت الصوت.";
    case ActionKind::volumeUp:
      return "عليت الصوت.";
    case ActionKind::volumeDown:
      return "وطيت الصوت.";
    case ActionKind::restart:
      return "تمام، الجهاز هيعمل ريستارت بعد 5 ثواني.";
    case ActionKind::shutdown:
      return "تمام، الجهاز هيقفل بعد 5 ثواني.";
    // These answer with what they found; the sentence of a request not understood as an
    // action is only a guard.
    case ActionKind::app:
    case ActionKind::file:
    case ActionKind::openPath:
    case ActionKind::screenshot:
      break;
  }
  return "عملت اللي طلبته.";
}

std::string sayOpened(const std::string& name) { return "فتحتلك " + name + " يا دابيل."; }

std::string sayTried(const std::string& name) {
  return "حاولت أفتح " + name + "، لو مفتحش يبقى مش متسطب على الجهاز.";
}

}  // namespace yaro
