#pragma once
// What the cascade asks the desktop to do: one kind from a closed list and its argument.
#include <string>
#include <string_view>

#include "core/records.h"

namespace yaro {

enum class ActionKind {
  app,       // start `app`
  url,       // open the address `arg`
  folder,    // open the folder kind `arg` ("desktop", "documents", "downloads", "pictures")
  file,      // open the first of the user's files whose name holds `arg`
  openPath,  // open exactly the path `arg`, one found by the file search
  volumeUp,
  volumeDown,
  mute,    // silence the sound (never a toggle: said twice it stays muted)
  unmute,  // give the sound back
  lock,
  screenshot,  // save one into the pictures folder
  shutdown,
  restart,
};

// Every kind, in the order above, so a test can walk them all.
inline constexpr ActionKind kAllActionKinds[] = {
    ActionKind::app,      ActionKind::url,      ActionKind::folder,     ActionKind::file,
    ActionKind::openPath, ActionKind::volumeUp, ActionKind::volumeDown, ActionKind::mute,
    ActionKind::unmute,   ActionKind::lock,     ActionKind::screenshot, ActionKind::shutdown,
    ActionKind::restart};

struct Action {
  ActionKind kind = ActionKind::url;
  std::string arg;  // unused by app and the fixed kinds
  AppSpec app;      // only for ActionKind::app
};

// The kind's name for logs and test records ("open_path", "volume_up", ...).
std::string_view actionName(ActionKind kind);

}  // namespace yaro
