#pragma once
// What a desktop back end supplies: the operations that differ between the Windows shell and
// the Linux desktop. The walks over them (finding a file, opening what was found, the launch
// ladder, the screenshot's name) are written once in desktop/dispatcher.cpp. Each back end
// builds its record (windowsBackend, linuxBackend) and src/app/wiring.cpp picks one.
#include <functional>
#include <string>
#include <vector>

#include "common/result.h"
#include "core/action.h"
#include "core/device_words.h"
#include "core/records.h"

namespace yaro {

// One rung of the launch ladder: starts the application from one place and says true, or
// says false to pass it on to the next rung.
using LaunchStep = std::function<bool(const AppSpec& app)>;

struct DesktopBackend {
  // The folder of a folder kind ("desktop", "documents", "downloads", "pictures"); any other
  // kind gives the home. "" when there is none.
  std::function<std::string(const std::string& kind)> userFolder;
  // Opens a full path (a file found by the search) whole with its usual program.
  std::function<void(const std::string& path)> openPath;
  // Carries out a fixed kind: url (target: the address), folder (target: the folder, maybe
  // ""), lock, mute, volumeUp, volumeDown, restart and shutdown (no target). Start errors are
  // ignored.
  std::function<void(ActionKind kind, const std::string& target)> act;
  // The places an application is started from, in order.
  std::vector<LaunchStep> launchSteps;
  // What is still tried when no rung started the application.
  std::function<void(const AppSpec& app)> lastResort;
  // Saves a screenshot to `path` (a free name in the pictures folder) and says whether the
  // file is there.
  std::function<bool(const std::string& path)> saveScreenshot;
  // The playback volume's level (0..100), setting it (which also ends a mute), and the
  // battery.
  std::function<Result<int>()> volumeLevel;
  std::function<Status(int percent)> setVolume;
  std::function<Result<BatteryState>()> battery;
};

// The first match of `find` for the application's program name (lower-cased, without
// ".exe"), then for its lower-cased name; "" when neither matches.
std::string findByStemThenName(const AppSpec& app,
                               const std::function<std::string(const std::string& needle)>& find);

}  // namespace yaro
