#include "core/action.h"

namespace yaro {

std::string_view actionName(ActionKind kind) {
  switch (kind) {
    case ActionKind::app:
      return "app";
    case ActionKind::url:
      return "url";
    case ActionKind::folder:
      return "folder";
    case ActionKind::file:
      return "file";
    case ActionKind::openPath:
      return "open_path";
    case ActionKind::volumeUp:
      return "volume_up";
    case ActionKind::volumeDown:
      return "volume_down";
    case ActionKind::mute:
      return "mute";
    case ActionKind::unmute:
      return "unmute";
    case ActionKind::lock:
      return "lock";
    case ActionKind::screenshot:
      return "screenshot";
    case ActionKind::shutdown:
      return "shutdown";
    case ActionKind::restart:
      return "restart";
  }
  return "";
}

}  // namespace yaro
