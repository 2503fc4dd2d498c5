#pragma once
// The reminder routes: the list, the server push, and the page's acknowledge, snooze and
// cancel of one item.
#include "http/http_types.h"

namespace yaro {

struct App;

// GET /api/reminders: {"now": ms, "items": [...]}, soonest first.
void handleReminders(App& app, const Request& req, Reply& reply);
// GET /api/events: text/event-stream, held open; first a `due` event for every item due and
// not acknowledged, then `due` and `changed` events as they happen, a keep-alive comment every
// 15 s.
void handleEvents(App& app, const Request& req, Reply& reply);
// POST {"id": "..."} → {"ok": true}, or {"ok": false} for an unknown id.
void handleReminderAck(App& app, const Request& req, Reply& reply);
void handleReminderSnooze(App& app, const Request& req, Reply& reply);
void handleReminderCancel(App& app, const Request& req, Reply& reply);

}  // namespace yaro
