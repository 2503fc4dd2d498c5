#pragma once
// The server's one shared state record, created at start-up and alive until the process ends.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "api/quit_signal.h"
#include "common/result.h"
#include "core/cascade.h"
#include "core/pending.h"
#include "http/access_key.h"
#include "services/gemini_key.h"

namespace yaro {

class ReminderStore;
class ReminderFeed;

// The access key and the launch codes are the server's part of it; the actions waiting for a
// yes are the pending store's part, whose `mu` also guards lastPing.
struct App : AccessGate, PendingStore {
  Clock::time_point lastPing;
  QuitSignal quit;
  // Set the moment a quit is asked for, before the signal: the heartbeat then hands no start
  // over to this instance.
  std::atomic<bool> quitting{false};
  Clock::time_point started;

  // What the cascade's rules call, built by the wiring (app/wiring.cpp) and checked complete
  // there; fixed after start-up.
  CascadePorts ports;
  // What the handlers reach besides the cascade, set by the wiring: the spoken audio of a text,
  // forgetting the cached Gemini models when a key is saved, the key now and its file.
  std::function<Result<std::string>(const std::string& text)> speak;
  std::function<void()> forgetModels;
  GeminiKeyReader geminiKey;
  std::string geminiKeyPath;
  // Whether the computer starts this program for the user, read from the system, and setting
  // it (platform/autostart.h); set by the wiring.
  std::function<Result<bool>()> autostartOn;
  std::function<Status(bool on)> setAutostart;
  // The pending timers, alarms and reminders and their push to the page, set by the wiring.
  std::shared_ptr<ReminderStore> reminders;
  std::shared_ptr<ReminderFeed> reminderFeed;

  App() : lastPing(Clock::now()), started(Clock::now()) {}
};

}  // namespace yaro
