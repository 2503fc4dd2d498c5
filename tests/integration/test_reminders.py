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

from conftest import fill_disk, wait_for
from test_access import fake_browser, opened_at  # noqa: F401  (the fixture)
from test_actions_confirm import guarded_server

MISSED = "فاتك: "
NOT_SAVED = "مش قادر أحفظ ده دلوقتي يا دابيل، المساحة مليانة."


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
        due = events.next()[1]
        assert due["id"] == "t1" and due["sound"]  # it rang with nobody there: this page sounds it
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
                       "say": "التايمر بتاع 3 ثواني خلص يا دابيل.", "ring": timer[0]["due"],
                       "sound": True}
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
    # Said back in the second person: the assistant will remind, the user will close it.
    # After 11 at night the next 11 is tomorrow morning's.
    assert re.fullmatch(r"حاضر، هفكرك (الساعة|بكرة) 11 (الصبح|بالليل) تقفل يارو\.", said), said
    time.sleep(1)
    assert yaro.proc.poll() is None
    assert [i["text"] for i in listed(yaro)["items"]] == ["اقفل يارو"]


def test_kill_right_after_a_set_keeps_it(start_yaro, wine, data_dir):
    y = start_yaro(data_dir=data_dir)
    said = y.ask("remind me in 20 minutes to check the oven")["say"]
    assert said == "حاضر، هفكرك بعد 20 دقيقة check the oven."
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


def test_a_ring_sounds_in_one_window_and_its_card_shows_in_every_one(yaro):
    def nothing_due(events):
        """The stream's first event is the change asked for next, so no `due` came before it."""
        yaro.ask("تايمر 20 دقيقة")
        assert events.next() == ("changed", {})

    older, newer = Events(yaro), Events(yaro)
    streams = [older, newer]
    try:
        yaro.ask("set a timer for 3 seconds")
        a, b = older.until("due"), newer.until("due")
        assert a == dict(b, sound=False) and b["sound"]  # the newest stream sounds it
        # A reload, or a window opened while it rings, shows it without sounding it again.
        reload = Events(yaro)
        streams.append(reload)
        assert reload.next() == ("due", a)
        # «تمام» in one window: gone for a page that connects right after.
        assert json.loads(yaro.request("POST", "/api/reminders/ack", {"id": a["id"]})[2]) == {"ok": True}
        after_ack = Events(yaro)
        streams.append(after_ack)
        nothing_due(after_ack)

        yaro.ask("set a timer for 3 seconds")
        c = newer.until("due")
        assert c["id"] != a["id"] and not c["sound"]
        assert after_ack.until("due") == dict(c, sound=True)  # now the newest stream
        # Snoozed: a page that connects now has nothing to ring until it falls due again.
        assert json.loads(yaro.request("POST", "/api/reminders/snooze", {"id": c["id"]})[2]) == {"ok": True}
        after_snooze = Events(yaro)
        streams.append(after_snooze)
        nothing_due(after_snooze)
        snoozed = [i for i in listed(yaro)["items"] if i["id"] == c["id"]]
        assert len(snoozed) == 1 and snoozed[0]["due"] > c["ring"] and not snoozed[0]["rung"]
    finally:
        for s in streams:
            s.close()


def test_on_a_full_disk_a_change_is_refused_kept_nowhere_and_logged(start_yaro, target,
                                                                    tiny_disk):
    if target != "linux":
        pytest.skip("the full disk is a Linux mount")
    (tiny_disk / "user").mkdir()
    y = start_yaro(data_dir=tiny_disk)
    folder = tiny_disk / "Yaro"
    assert y.ask("تايمر 5 دقايق")["say"] == "تمام يا دابيل، تايمر 5 دقايق بدأ."
    kept = listed(y)["items"]
    fill_disk(tiny_disk)
    assert y.ask("تايمر 10 دقايق")["say"] == NOT_SAVED
    assert y.ask("فكرني بعد ساعه اكلم ماما")["say"] == NOT_SAVED
    assert y.ask("الغي التايمر")["say"] == NOT_SAVED
    assert listed(y)["items"] == kept
    assert json.loads(y.request("POST", "/api/reminders/snooze", {"id": kept[0]["id"]})[2]) == {
        "ok": False}
    assert listed(y)["items"] == kept
    assert [p.name for p in folder.iterdir() if p.name.startswith(".reminders")] == []
    failed = [line for line in y.log_lines() if "No space left on device" in line]
    assert failed and all(("write %s: " % (folder / "reminders.json")) in line for line in failed)

    # What was confirmed is what a restart finds.
    y.stop()
    (tiny_disk / "filler").unlink()
    again = start_yaro(data_dir=tiny_disk)
    assert listed(again)["items"] == kept


def test_temporary_files_left_by_a_crash_are_removed_at_start(start_yaro, wine, data_dir):
    folder = yaro_folder(wine, data_dir)
    write_file(folder, [item("t1", "timer", now_ms() + 600_000, 600_000)])
    stale = ".reminders.json.Xy12Ab" if not wine else "reminders.json.tmp4321-1"
    (folder / stale).write_text('{"items": [')
    (folder / "notes.txt").write_text("mine")
    y = start_yaro(data_dir=data_dir)
    assert [i["id"] for i in listed(y)["items"]] == ["t1"]
    assert not (folder / stale).exists()
    assert (folder / "notes.txt").read_text() == "mine"


def test_status_and_change_never_add_a_timer(yaro):
    # Nothing running: the questions and changes say so and add nothing.
    for said in ("فاضل قد ايه على التايمر", "زود 5 دقايق على التايمر", "نقص دقيقتين"):
        assert yaro.ask(said)["say"] == "مفيش تايمر شغال دلوقتي.", said
    assert listed(yaro)["items"] == []
    # Nothing read as a reminder: the alarm stays.
    assert yaro.ask("صحيني بكره 7")["say"] == "هصحيك بكرة 7 الصبح."
    alarm = listed(yaro)["items"]
    yaro.ask("امسح 5 دقايق المنبه")
    assert listed(yaro)["items"] == alarm

    assert yaro.ask("يا يارو ممكن تعمل تايمر ساعه ودقيقتين")["say"] == \
        "تمام يا دابيل، تايمر ساعة ودقيقتين بدأ."
    before = [i for i in listed(yaro)["items"] if i["kind"] == "timer"]
    assert len(before) == 1 and before[0]["duration"] == 62 * 60_000
    assert yaro.ask("التايمر فاضله كام")["say"].startswith("فاضل على التايمر ")
    said = yaro.ask("زود 5 دقايق على التايمر")["say"]
    assert said.startswith("تمام، زودت 5 دقايق. فاضل ساعة و"), said
    said = yaro.ask("نقص دقيقتين من التايمر")["say"]
    assert said.startswith("تمام، نقصت دقيقتين. فاضل ساعة و"), said
    after = [i for i in listed(yaro)["items"] if i["kind"] == "timer"]
    assert [(i["id"], i["due"] - before[0]["due"]) for i in after] == [(before[0]["id"], 180_000)]
    assert yaro.ask("الغي كل التايمرات")["say"] == "لغيت التايمر."


def scheduled_shutdown_server(start_yaro, fake_tools, target):
    tools = ("shutdown", "powershell", "rundll32", "systemd-run", "setsid")
    return guarded_server(start_yaro, fake_tools, target, tools)


def power_calls(fake_tools):
    return fake_tools.calls("shutdown") + fake_tools.calls("systemd-run") + \
        fake_tools.calls("setsid")


def test_a_shutdown_with_a_time_is_filed_listed_and_cancelled(start_yaro, fake_tools, target):
    y = scheduled_shutdown_server(start_yaro, fake_tools, target)
    asked = y.ask("اقفل الجهاز بعد ساعة")
    assert asked == {"say": "متأكد إنك عايز تقفل الجهاز بعد ساعة؟", "pending": asked["pending"]}
    status, _, body = y.request("POST", "/api/confirm", {"id": asked["pending"], "yes": False})
    assert json.loads(body) == {"say": "تمام، لغيت الموضوع."}
    assert listed(y)["items"] == []

    before = now_ms()
    asked = y.ask("اقفل الجهاز بعد ساعة")
    status, _, body = y.request("POST", "/api/confirm", {"id": asked["pending"], "yes": True})
    assert json.loads(body) == {"done": True, "say": "تمام، هقفل الجهاز بعد ساعة."}
    items = listed(y)["items"]
    assert [i["kind"] for i in items] == ["shutdown"]
    assert before + 3_600_000 <= items[0]["due"] <= now_ms() + 3_600_000
    assert y.ask("عندي تذكيرات ايه")["say"] == "عندك قفل الجهاز بعد ساعة."

    restart = y.ask("اعمل ريستارت الساعه 12")
    assert restart["say"].startswith("متأكد إنك عايز تعمل ريستارت الساعة 12 ")
    assert y.ask("الغي الاطفاء")["say"] == "لغيت قفل الجهاز."
    assert listed(y)["items"] == []
    assert power_calls(fake_tools) == []


def test_a_due_shutdown_shows_on_the_page_and_runs_without_one(start_yaro, fake_tools, target):
    y = scheduled_shutdown_server(start_yaro, fake_tools, target)
    # A page is connected: it is told, with the moment the minute counts from; «الغي» ends it.
    events = Events(y)
    try:
        asked = y.ask("اعمل ريستارت بعد ثانيتين")
        assert asked["say"] == "متأكد إنك عايز تعمل ريستارت بعد ثانيتين؟"
        y.request("POST", "/api/confirm", {"id": asked["pending"], "yes": True})
        due = events.until("due")
        assert due["kind"] == "restart"
        assert due["say"] == "الجهاز هيعمل ريستارت كمان دقيقة يا دابيل."
        assert due["ring"] <= now_ms()
        ok = y.request("POST", "/api/reminders/cancel", {"id": due["id"]})[2]
        assert json.loads(ok) == {"ok": True}
    finally:
        events.close()
    assert listed(y)["items"] == []

    # No page: it runs when it falls due, as a confirmed shutdown does.
    asked = y.ask("اطفي الكمبيوتر بعد 3 ثواني")
    assert asked["say"] == "متأكد إنك عايز تقفل الجهاز بعد 3 ثواني؟"
    y.request("POST", "/api/confirm", {"id": asked["pending"], "yes": True})
    wait_for(lambda: any(line.endswith("reminders: scheduled shutdown now")
                         for line in y.log_lines()), timeout=30)
    assert listed(y)["items"] == []
    if target == "windows":
        assert wait_for(lambda: fake_tools.calls("shutdown"), timeout=60) == [["/s", "/t", "0"]]
    else:
        assert wait_for(lambda: fake_tools.calls("systemd-run"), timeout=30)[0][-1] == "poweroff"
