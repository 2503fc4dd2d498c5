"""The low-battery notice on the real server: the battery read from a power-supply folder laid
out as the kernel's (Linux) or from GetSystemPowerStatus (Windows, under wine), the sentence
sent on the event stream of the open page once, and again after the charger came and went."""
import os

import pytest

from test_reminders import Events

TIMER = "set a timer for 3 seconds"


def low(percent):
    return {"say": "البطارية قربت تخلص يا دابيل، %d%%." % percent}


def put(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    tmp = path.with_name(path.name + ".tmp")
    tmp.write_text(text + "\n")
    os.replace(tmp, path)  # the server never reads half a value


def set_power(folder, percent, status, charger):
    put(folder / "AC" / "type", "Mains")
    put(folder / "AC" / "online", "1" if charger else "0")
    put(folder / "BAT0" / "type", "Battery")
    put(folder / "BAT0" / "capacity", str(percent))
    put(folder / "BAT0" / "status", status)


def events_until_due(y, events):
    """Sets a timer and returns the names of the events up to its ring. The watcher reads the
    battery before it rings anything on the same turn, so a notice owed to the battery as it is
    now would come before the ring."""
    assert y.ask(TIMER)["say"] == "تمام يا دابيل، تايمر 3 ثواني بدأ."
    names = []
    while not names or names[-1] != "due":
        name, data = events.next(timeout=20)
        names.append(name)
        if name == "due":
            assert y.request("POST", "/api/reminders/ack", {"id": data["id"]})[0] == 200
    return names


def test_said_once_when_low_and_again_after_the_charger(start_yaro, target, tmp_path):
    if target == "windows":
        pytest.skip("the power-supply folder is Linux's")
    power = tmp_path / "power_supply"
    set_power(power, 50, "Discharging", charger=False)
    y = start_yaro(env={"YARO_POWER_SUPPLY": str(power)})
    assert y.ask("البطارية كام")["say"] == "البطارية 50%."
    events = Events(y)
    try:
        set_power(power, 9, "Discharging", charger=False)
        assert events.until("notice", timeout=20) == low(9)
        # Lower still: not said again.
        set_power(power, 8, "Discharging", charger=False)
        assert "notice" not in events_until_due(y, events)
        # The charger plugged in and pulled out again: said with the figure of now.
        set_power(power, 8, "Charging", charger=True)
        assert "notice" not in events_until_due(y, events)
        set_power(power, 8, "Discharging", charger=False)
        assert events.until("notice", timeout=20) == low(8)
    finally:
        events.close()


def test_nothing_is_said_without_a_battery(start_yaro, target, tmp_path):
    env = {}
    if target == "linux":
        env["YARO_POWER_SUPPLY"] = str(tmp_path)  # an empty folder: a desktop
    y = start_yaro(env=env)
    if y.ask("البطارية كام")["say"] != "الجهاز ده مش عليه بطارية.":
        pytest.skip("GetSystemPowerStatus reports this machine's battery")
    events = Events(y)
    try:
        assert "notice" not in events_until_due(y, events)
    finally:
        events.close()
