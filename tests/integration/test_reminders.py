"""Timers, alarms and reminders on the real server: kept in reminders.json in the per-user
folder, listed, pushed to the page over /api/events when due, acknowledged, snoozed and
cancelled by the page, and kept across restarts, kill -9 and a file that does not decode."""
import http.client
import json
import os
import re
import signal
import tempfile
import time
from pathlib import Path

import pytest

from conftest import wait_for
from test_access import fake_browser, opened_at  # noqa: F401  (the fixture)

MISSED = "فاتك: "


def now_ms():
    return int(time.time() * 1000)


def item(ident, kind, due, duration=0, text="", rung=False):
    t = time.localtime(due / 1000)
    return {"id": ident, "kind": kind, "due": due, "created": due - max(duration, 1000),
            "duration": duration, "local": [t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour,
                                            t.tm_min, t.tm_sec],
            "text": text, "rung": rung}


def yaro_folder(wine, data_dir):
    return (wine.folders["LOCALAPPDATA"] if wine else Path(data_dir)) / "Yaro"


def write_file(folder, items):
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "reminders.json").write_text(json.dumps({"items": items}, ensure_ascii=False),
                                           encoding="utf-8")


def listed(y):
    status, headers, body = y.request("GET", "/api/reminders")
    assert status == 200 and headers["content-type"].startswith("application/json")
    return json.loads(body)


class Events:
    """One open /api/events stream, read the way the page reads it (with the key header)."""

    def __init__(self, y):
        self.conn = http.client.HTTPConnection("127.0.0.1", y.port, timeout=30)
        self.conn.request("GET", "/api/events", headers={"X-Yaro-Key": y.key})
        self.sock = self.conn.sock  # the response takes it over from the connection
        self.resp = self.conn.getresponse()
        assert self.resp.status == 200
        assert self.resp.getheader("Content-Type").startswith("text/event-stream")
        assert self.resp.getheader("Content-Length") is None

    def next(self, timeout=15):
        """The next event as (name, data); comments are skipped."""
        self.sock.settimeout(timeout)
        name, data = None, None
        while True:
            line = self.resp.fp.readline()
            if not line:
                raise EOFError("stream ended")
            line = line.decode("utf-8").rstrip("\n")
            if line.startswith(":"):
                continue
            if line.startswith("event: "):
                name = line[len("event: "):]
            elif line.startswith("data: "):
                data = json.loads(line[len("data: "):])
            elif line == "" and name:
                return name, data

    def until(self, name, timeout=15):
        deadline = time.monotonic() + timeout
        while True:
            got = self.next(max(0.1, deadline - time.monotonic()))
            if got[0] == name:
                return got[1]

    def close(self):
        self.resp.close()
        self.conn.close()


@pytest.fixture
def data_dir():
    return tempfile.mkdtemp(prefix="yaro-data-")


@pytest.mark.parametrize("method,path,body", [
    ("GET", "/api/reminders", None),
    ("GET", "/api/events", None),
    ("POST", "/api/reminders/ack", {"id": "x"}),
    ("POST", "/api/reminders/snooze", {"id": "x"}),
    ("POST", "/api/reminders/cancel", {"id": "x"}),
])
def test_routes_need_the_key_and_changes_need_post(yaro, method, path, body):
    assert yaro.request(method, path, body, auth=False)[0] == 401
    if method == "POST":
        status, headers, _ = yaro.request("GET", path)
        assert status == 405 and headers["allow"] == "POST"
        assert json.loads(yaro.request(method, path, body)[2]) == {"ok": False}  # unknown id
        assert yaro.request(method, path, "{not json")[0] == 400


def test_an_empty_list_and_the_servers_clock(yaro):
    before = now_ms()
    doc = listed(yaro)
    assert doc["items"] == []
    assert before - 1000 <= doc["now"] <= now_ms() + 1000


def test_kept_items_are_listed_pushed_when_due_and_changed_by_the_page(start_yaro, wine,
                                                                       data_dir):
    start = now_ms()
    folder = yaro_folder(wine, data_dir)
    write_file(folder, [
        item("b2", "reminder", start + 3000, text="اكلم ماما"),
        item("c3", "alarm", start + 86_400_000),
        item("a1", "timer", start - 60_000, duration=300_000),  # fell due while not running
    ])
    y = start_yaro(data_dir=data_dir)
    doc = listed(y)
    assert [i["id"] for i in doc["items"]] == ["a1", "b2", "c3"]  # soonest first
    assert doc["items"][1] == {"id": "b2", "kind": "reminder", "due": start + 3000,
                               "duration": 0, "text": "اكلم ماما", "rung": False}

    events = Events(y)
    try:
        # On connect: the missed timer at once, with "فاتك: " before its sentence.
        name, data = events.next()
        assert name == "due" and data["id"] == "a1" and data["kind"] == "timer"
        assert data["say"].startswith(MISSED)
        # The reminder rings on its own time, without "فاتك: ".
        due = events.until("due")
        assert due["id"] == "b2" and due["kind"] == "reminder"
        assert now_ms() >= start + 3000
        assert not due["say"].startswith(MISSED)
        rung = {i["id"]: i for i in listed(y)["items"]}
        assert rung["b2"]["rung"] and rung["b2"]["say"] == due["say"]
        assert rung["a1"]["rung"] and rung["a1"]["say"] == data["say"]
        assert not rung["c3"]["rung"] and "say" not in rung["c3"]

        # A page that connects now gets both again: nothing is done until acknowledged.
        again = Events(y)
        try:
            assert sorted(again.next()[1]["id"] for _ in range(2)) == ["a1", "b2"]
        finally:
            again.close()

        assert json.loads(y.request("POST", "/api/reminders/ack", {"id": "a1"})[2]) == {"ok": True}
        assert events.until("changed") == {}
        before = now_ms()
        assert json.loads(y.request("POST", "/api/reminders/snooze", {"id": "b2"})[2]) == {"ok": True}
        assert events.until("changed") == {}
        assert json.loads(y.request("POST", "/api/reminders/cancel", {"id": "c3"})[2]) == {"ok": True}
        assert events.until("changed") == {}
    finally:
        events.close()
    left = listed(y)["items"]
    assert [i["id"] for i in left] == ["b2"] and not left[0]["rung"]
    assert before + 300_000 <= left[0]["due"] <= now_ms() + 300_000

    # Every change was on disk when answered: a kill loses none of it.
    y.stop()
    again = start_yaro(data_dir=data_dir)
    assert listed(again)["items"] == left
    assert json.loads((folder / "reminders.json").read_text(encoding="utf-8"))["items"][0]["id"] == "b2"


@pytest.mark.parametrize("content", [b"not json", b"", b'{"items": [{"id": 7}]}', b"\xff\xfe{"])
def test_a_file_that_does_not_decode_is_kept_aside(start_yaro, wine, data_dir, content):
    folder = yaro_folder(wine, data_dir)
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "reminders.json").write_bytes(content)
    y = start_yaro(data_dir=data_dir)
    assert listed(y)["items"] == []
    aside = [p for p in folder.iterdir() if re.fullmatch(r"reminders\.json\.bad-\d+", p.name)]
    assert len(aside) == 1 and aside[0].read_bytes() == content
    assert any("reminders: unreadable file kept as" in line for line in y.log_lines())


def test_a_due_item_with_no_page_connected_opens_the_window(start_yaro, wine, data_dir, target,
                                                            fake_browser):  # noqa: F811
    write_file(yaro_folder(wine, data_dir), [item("t1", "timer", now_ms() + 2500, 2500)])
    y = start_yaro(data_dir=data_dir, env=fake_browser.env)
    assert len(wait_for(fake_browser.calls)) == 1  # the window at start
    # Nothing connected to the event stream: when the timer falls due the window opens again,
    # with a fresh launch code, and the page it loads is sent the due item.
    calls = wait_for(lambda: len(fake_browser.calls()) >= 2 and fake_browser.calls(), timeout=20)
    assert len(calls) == 2, calls
    # Each window opens at a launch page of its own that forwards with its own code.
    opened = [opened_at(y, call, target) for call in calls]
    assert [addr for addr, _ in opened] == [y.addr] * 2
    assert opened[1][1] != opened[0][1] and calls[1][0] != calls[0][0]
    events = Events(y)
    try:
        assert events.next()[1]["id"] == "t1"
    finally:
        events.close()
    assert any(line.endswith("reminder due, opening the window") for line in y.log_lines())


def test_a_connected_page_means_no_window(start_yaro, wine, data_dir,
                                          fake_browser):  # noqa: F811
    write_file(yaro_folder(wine, data_dir), [item("t1", "timer", now_ms() + 2500, 2500)])
    y = start_yaro(data_dir=data_dir, env=fake_browser.env)
    events = Events(y)
    try:
        assert events.until("due")["id"] == "t1"
    finally:
        events.close()
    assert len(fake_browser.calls()) == 1  # only the window at start


def test_quit_ends_an_open_event_stream(start_yaro):
    y = start_yaro()
    events = Events(y)
    assert y.request("POST", "/api/quit")[0] == 200
    with pytest.raises(EOFError):
        events.next(timeout=10)
    assert y.proc.wait(timeout=30) == 0


def test_set_by_voice_rings_through_the_push(yaro):
    events = Events(yaro)
    try:
        assert yaro.ask("set a timer for 3 seconds")["say"] == "تمام يا دابيل، تايمر 3 ثواني بدأ."
        assert events.until("changed") == {}
        timer = listed(yaro)["items"]
        assert len(timer) == 1 and timer[0]["kind"] == "timer" and timer[0]["duration"] == 3000
        due = events.until("due")
        assert due == {"id": timer[0]["id"], "kind": "timer",
                       "say": "التايمر بتاع 3 ثواني خلص يا دابيل."}
        assert now_ms() >= timer[0]["due"]
    finally:
        events.close()


def test_list_and_cancel_by_voice(yaro):
    assert yaro.ask("الغي التايمر")["say"] == "مفيش حاجة ألغيها."
    assert yaro.ask("my timers")["say"] == "مفيش تايمر ولا تذكير دلوقتي."
    assert yaro.ask("تايمر 5 دقايق")["say"] == "تمام يا دابيل، تايمر 5 دقايق بدأ."
    assert yaro.ask("تايمر ربع ساعه")["say"] == "تمام يا دابيل، تايمر ربع ساعة بدأ."
    assert len(listed(yaro)["items"]) == 2
    assert yaro.ask("الغي التايمر")["say"] == "لغيت التايمر."
    left = listed(yaro)["items"]
    assert len(left) == 1 and left[0]["duration"] == 15 * 60_000  # the soonest went


def test_a_reminder_to_close_the_assistant_is_filed_never_obeyed(yaro):
    said = yaro.ask("فكرني اقفل يارو الساعه 11")["say"]
    assert said.startswith("حاضر، هفكرك ") and said.endswith(": اقفل يارو.")
    time.sleep(1)
    assert yaro.proc.poll() is None
    assert [i["text"] for i in listed(yaro)["items"]] == ["اقفل يارو"]


def test_kill_right_after_a_set_keeps_it(start_yaro, wine, data_dir):
    y = start_yaro(data_dir=data_dir)
    said = y.ask("remind me in 20 minutes to check the oven")["say"]
    assert said == "حاضر، هفكرك بعد 20 دقيقة: check the oven."
    # In the per-user folder (under wine, the prefix's LOCALAPPDATA), beside access.key.
    assert (yaro_folder(wine, data_dir) / "reminders.json").is_file()
    assert y.key_path.parent == yaro_folder(wine, data_dir)
    y.proc.send_signal(signal.SIGKILL) if os.name == "posix" else y.proc.kill()
    y.proc.wait(timeout=30)
    again = start_yaro(data_dir=data_dir)
    kept = listed(again)["items"]
    assert [(i["kind"], i["text"], i["duration"]) for i in kept] == [
        ("reminder", "check the oven", 20 * 60_000)]


def test_event_streams_are_bounded_and_the_server_stays_reachable(yaro):
    streams = [Events(yaro) for _ in range(8)]
    try:
        newest = Events(yaro)  # a ninth: the oldest gives way (a reloaded page replaces it)
        streams.append(newest)
        with pytest.raises(EOFError):
            streams[0].next(timeout=10)
        assert yaro.request("GET", "/api/info")[0] == 200
        yaro.ask("set a timer for 90 seconds")
        for s in streams[1:]:
            assert s.until("changed") == {}
    finally:
        for s in streams:
            s.close()
