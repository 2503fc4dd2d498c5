"""Repeating alarms and reminders and the call to prayer on the real server: set by voice,
kept in reminders.json with their rule, rung through the push as a copy while the rule moves to
its next time, and kept across restarts; the call to prayer rung on a near time written into
the file, listed by its place, following a change of home place and turned off by voice."""
import json
import time

from test_reminders import Events, item, listed, now_ms, write_file

EVERY_DAY = {"days": [0, 1, 2, 3, 4, 5, 6]}


def again(start_yaro, y):
    y.stop()
    return start_yaro(data_dir=None if y.wine else y.data_dir)


def next_day_same_clock(ms):
    """The same local clock time (to the minute) a day later, in this machine's zone."""
    t = time.localtime(ms / 1000)
    return int(time.mktime((t.tm_year, t.tm_mon, t.tm_mday + 1, t.tm_hour, t.tm_min, 0, 0, 0,
                            -1))) * 1000


def test_a_repeating_reminder_rings_moves_on_and_survives_a_restart(start_yaro):
    first = start_yaro()
    assert first.ask("صحيني كل يوم الساعه 7")["say"] == "تمام، هصحيك كل يوم 7 الصبح."
    assert first.ask("every day at 7")["say"] == "تمام، هصحيك كل يوم 7 الصبح."
    assert first.ask("فكرني كل يوم اخد الدوا")["say"] == \
        "مفهمتش الساعة كام يا دابيل. قول مثلاً: فكرني كل يوم الساعة 9 بالليل."
    alarms = listed(first)["items"]
    assert [(a["kind"], a["repeat"]) for a in alarms] == [("alarm", "كل يوم 7 الصبح")] * 2
    assert first.ask("الغي منبه كل يوم")["say"] == "لغيت المنبه."

    # A daily reminder written due in a moment: it rings as a copy marked as repeating.
    start = now_ms()
    folder = first.yaro_folder()
    first.stop()
    write_file(folder, [dict(item("r1", "reminder", start + 4000, text="اخد الدوا"),
                             repeat=EVERY_DAY)])
    y = start_yaro(data_dir=None if first.wine else first.data_dir)
    events = Events(y)
    try:
        due = events.until("due")
        assert due["id"] != "r1" and due["kind"] == "reminder" and due["repeats"] is True
        assert due["say"] == "بفكرك يا دابيل: تاخد الدوا."
        assert now_ms() >= start + 4000
    finally:
        events.close()
    items = {i["id"]: i for i in listed(y)["items"]}
    assert items["r1"]["due"] == next_day_same_clock(start + 4000)
    assert items["r1"]["repeat"].startswith("كل يوم ") and not items["r1"]["rung"]
    assert items[due["id"]]["rung"] and items[due["id"]]["of"] == "r1"
    assert json.loads(y.request("POST", "/api/reminders/ack", {"id": due["id"]})[2]) == {"ok": True}

    kept = again(start_yaro, y)
    left = listed(kept)["items"]
    assert [(i["id"], i["due"]) for i in left] == [("r1", items["r1"]["due"])]
    on_disk = json.loads((folder / "reminders.json").read_text(encoding="utf-8"))["items"]
    assert on_disk[0]["repeat"] == EVERY_DAY
    assert kept.ask("الغي تذكير كل يوم")["say"] == "لغيت التذكير."
    assert listed(kept)["items"] == []


def test_the_call_to_prayer_rings_follows_the_home_place_and_stops(start_yaro):
    y = start_yaro()
    said = "تمام يا دابيل، هنبهك عند كل صلاة في إسكندرية."
    assert y.ask("نبهني بالصلاة")["say"] == said
    assert y.ask("فكرني بكل صلاة")["say"] == said
    calls = listed(y)["items"]
    assert len(calls) == 1 and calls[0]["kind"] == "prayer"
    assert now_ms() < calls[0]["due"] <= now_ms() + 86_400_000
    assert y.ask("عندي تذكيرات ايه")["say"] == "عندك تنبيه الصلاة في إسكندرية."

    assert y.ask("انا ساكن في طنطا")["say"] == "تمام، هعتبر إنك في طنطا."
    assert y.ask("عندي تذكيرات ايه")["say"] == "عندك تنبيه الصلاة في طنطا."
    assert listed(y)["items"][0]["due"] != calls[0]["due"]

    # The next prayer written a moment ahead: it rings by its name and moves to the one after.
    folder = y.yaro_folder()
    start = now_ms()
    y.stop()
    write_file(folder, [item("p1", "prayer", start + 4000, text="العصر")])
    y = start_yaro(data_dir=None if y.wine else y.data_dir)
    events = Events(y)
    try:
        due = events.until("due")
        assert due["kind"] == "prayer" and due["say"] == "يا دابيل، أذان العصر."
        assert due["repeats"] is True
    finally:
        events.close()
    moved = {i["id"]: i for i in listed(y)["items"]}["p1"]
    assert now_ms() < moved["due"] <= now_ms() + 86_400_000 and moved["text"] != ""

    kept = again(start_yaro, y)
    assert [i["id"] for i in listed(kept)["items"] if i["kind"] == "prayer" and "of" not in i] == ["p1"]
    assert kept.ask("بطل تنبيه الصلاة")["say"] == "تمام، لغيت تنبيه الصلاة."
    assert listed(kept)["items"] == []
    assert kept.ask("الغي تنبيه الصلاة")["say"] == "تنبيه الصلاة مش شغال أصلاً يا دابيل."
