#include "api/reminder_handlers.h"

#include <chrono>

#include "api/app.h"
#include "core/reminder_words.h"
#include "http/json_reply.h"
#include "services/reminder_feed.h"
#include "services/reminder_ring.h"
#include "services/reminder_store.h"

namespace yaro {

namespace {

// How often a waiting stream looks whether its page has gone.
constexpr std::chrono::milliseconds kStreamPoll{1000};

std::string timeLineOf(const App& app) {
  return app.ports.clock.timeLine ? app.ports.clock.timeLine() : "";
}

bool ready(const App& app, Reply& reply) {
  if (app.reminders && app.reminderFeed) return true;
  errorReply(reply, "reminders unavailable", 503);
  return false;
}

// Reads {"id": "..."} and applies `change`; the reply says whether an item had that id.
template <class Change>
void changeOne(App& app, const Request& req, Reply& reply, Change change) {
  if (!ready(app, reply)) return;
  std::string id;
  if (!readJSONBody(req, kSmallBodyLimit, {{"id", &id}})) {
    errorReply(reply, "bad request", 400);
    return;
  }
  ordered_json out;
  out["ok"] = change(*app.reminders, id);
  writeJSON(reply, out);
}

}  // namespace

void handleReminders(App& app, const Request&, Reply& reply) {
  if (!ready(app, reply)) return;
  const ReminderStore& store = *app.reminders;
  const std::string line = timeLineOf(app);
  ordered_json items = ordered_json::array();
  for (const auto& r : store.items()) {
    ordered_json j;
    j["id"] = r.id;
    j["kind"] = reminderKindName(r.kind);
    j["due"] = r.dueMs;
    j["duration"] = r.durationMs;
    j["text"] = r.text;
    j["rung"] = r.rung;
    if (r.rung) j["say"] = dueSay(store, r, line);
    // A repeating item says its rule ("كل يوم 7 الصبح"); the ring of one names where it came from.
    if (repeats(r.repeat)) j["repeat"] = repeatWords(r);
    if (!r.of.empty()) j["of"] = r.of;
    items.push_back(std::move(j));
  }
  ordered_json out;
  out["now"] = store.clock().nowMs();
  out["items"] = std::move(items);
  writeJSON(reply, out);
}

void handleEvents(App& app, const Request&, Reply& reply) {
  if (!ready(app, reply)) return;
  reply.set("Content-Type", "text/event-stream; charset=utf-8");
  reply.stream = [&app](StreamSink& sink) {
    // Subscribed before the due items are offered, so nothing that rings in between is lost;
    // a ring that comes both ways sounds once (the feed counts it sounded) and the page keeps
    // one card per ring.
    const auto sub = app.reminderFeed->subscribe();
    offerOnConnect(*app.reminders, *app.reminderFeed, *sub, timeLineOf(app));
    using Steady = std::chrono::steady_clock;
    auto lastSent = Steady::now();
    bool open = true;
    while (open) {
      auto frames = sub->next(kStreamPoll);
      if (!frames) break;  // closed: quitting, or replaced by a newer stream
      std::string out;
      for (const auto& f : *frames) out += f;
      if (out.empty() && Steady::now() - lastSent >= kKeepAliveEvery) out = kKeepAliveFrame;
      if (out.empty()) {
        open = !sink.peerGone();
      } else {
        open = sink.send(out);
        lastSent = Steady::now();
      }
    }
    sub->leave();
  };
}

void handleReminderAck(App& app, const Request& req, Reply& reply) {
  changeOne(app, req, reply,
            [](ReminderStore& s, const std::string& id) { return s.acknowledge(id); });
}

void handleReminderSnooze(App& app, const Request& req, Reply& reply) {
  changeOne(app, req, reply, [](ReminderStore& s, const std::string& id) { return s.snooze(id); });
}

void handleReminderCancel(App& app, const Request& req, Reply& reply) {
  changeOne(app, req, reply, [](ReminderStore& s, const std::string& id) { return s.cancel(id); });
}

}  // namespace yaro
