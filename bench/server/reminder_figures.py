#!/usr/bin/env python3
"""Figures of the reminders on the real server: how long a set by voice takes (the file is
written before the answer), and how late a due event reaches an open event stream after the
item's due time. Prints figures only. Usage: reminder_figures.py [yaro binary]"""
import os
import statistics
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests/integration"))
from conftest import Yaro  # noqa: E402
from test_reminders import Events, listed, now_ms  # noqa: E402

BIN = Path(sys.argv[1] if len(sys.argv) > 1 else os.environ.get("YARO_BIN", ROOT / "build/linux/yaro"))

y = Yaro(BIN, None)
try:
    times = []
    for i in range(40):
        start = time.perf_counter()
        y.ask("تايمر %d دقايق" % (i % 9 + 2))
        times.append((time.perf_counter() - start) * 1000)
    print("set by /api/ask, file written first: median %.2f ms, max %.2f ms (40 sets)"
          % (statistics.median(times), max(times)))
    y.ask("الغي كل التايمر")
    events = Events(y)
    lags = []
    for _ in range(5):
        y.ask("set a timer for 2 seconds")
        item = listed(y)["items"][0]
        events.until("due")
        lags.append(now_ms() - item["due"])
        y.request("POST", "/api/reminders/ack", {"id": item["id"]})
    events.close()
    print("due event after the due time: median %d ms, max %d ms (5 timers)"
          % (statistics.median(lags), max(lags)))
finally:
    y.stop()
