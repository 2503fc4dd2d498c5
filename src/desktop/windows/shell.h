#pragma once
// What the Windows back end reaches the system through, beyond what every back end uses.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "platform/system_controls.h"

namespace yaro {

struct WindowsShell : Desktop {
  // Starts a program with windows of its own (explorer, rundll32) in its normal show state;
  // `run` starts console programs hidden.
  std::function<Status(const std::string& program, const std::vector<std::string>& args)> runShown;
  // The full path of a well-known program file, or "" (platform::resolveExe).
  std::function<std::string(const std::string& name)> resolveExe;
  // Opens a file with the shell's default action for its type.
  std::function<Status(const std::string& path)> shellOpen;
  std::function<std::string()> userProfile;
  // The shell's own folder of a kind ("desktop", "documents", "downloads", "pictures"), or ""
  // (see platform::knownFolder).
  std::function<std::string(const std::string& kind)> knownFolder;
  // The controls done inside the assistant (platform/system_controls.h).
  std::function<Status(const std::string& path)> saveScreenPng;
  std::function<Status(int deltaPercent)> stepVolume;
  std::function<Status(bool muted)> setMute;
  std::function<Status()> lockScreen;
  std::function<Result<platform::VolumeLevel>()> readVolume;
  std::function<Status(int percent)> setVolume;
  std::function<Result<platform::PowerState>()> readPower;
  // Runs `task` off the calling thread once `delay` has passed; the caller does not wait.
  std::function<void(std::chrono::seconds delay, std::function<void()> task)> later;
};

// The platform's own.
WindowsShell systemWindowsShell();

}  // namespace yaro
