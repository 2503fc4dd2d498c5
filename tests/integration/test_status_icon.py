"""The icon by the clock on Linux: the real server on a private session bus of its own, with a
stand-in for the desktop's StatusNotifierWatcher (tests/programs/yaro_sni_watcher.cpp) and the
item read and driven through dbus-send as a panel does: its properties, a click, the menu's
layout and its two entries. And without a bus the server starts and serves as always."""
import os
import re
import shutil
import subprocess
from pathlib import Path

import pytest

from conftest import wait_for

LAUNCH_PAGE = re.compile(r'content="0;url=http://[^/"]+/\?launch=[0-9a-f]{32}"')


@pytest.fixture
def session_bus(target, tmp_path):
    if target != "linux":
        pytest.skip("the StatusNotifierItem is the Linux icon")
    for tool in ("dbus-daemon", "dbus-send"):
        if not shutil.which(tool):
            pytest.skip("no %s (scripts/setup.sh test installs it)" % tool)
    daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address",
                               "--address=unix:path=%s" % (tmp_path / "bus")],
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)
    # The address is printed once the bus accepts connections.
    address = daemon.stdout.readline().strip()
    assert address, "dbus-daemon printed no address"
    yield address
    daemon.kill()
    daemon.wait(timeout=30)


class Watcher:
    """The stand-in watcher, started on demand; `items()` are the registrations it recorded."""

    def __init__(self, build_dir, address, folder):
        self.cmd = [str(build_dir / "yaro_sni_watcher"), str(folder / "registered")]
        self.record = folder / "registered"
        self.env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address)
        self.proc = None

    def start(self):
        self.proc = subprocess.Popen(self.cmd, env=self.env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, text=True)
        assert self.proc.stdout.readline().strip() == "ready"

    def items(self):
        if not self.record.exists():
            return []
        text = self.record.read_text(encoding="utf-8")
        return [line.split(" ") for line in text[:text.rfind("\n") + 1].splitlines()]

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(timeout=30)


@pytest.fixture
def watcher(session_bus, yaro_bin, tmp_path):
    w = Watcher(yaro_bin.parent, session_bus, tmp_path)
    yield w
    w.stop()


def bus_call(address, service, path, method, *args):
    """dbus-send's printed reply to one call (fails the test on an error reply)."""
    out = subprocess.run(["dbus-send", "--bus=" + address, "--print-reply", "--dest=" + service,
                          path, method, *args], capture_output=True, text=True, timeout=60)
    assert out.returncode == 0, (method, out.stderr)
    return out.stdout


def start_with_icon(start_yaro, fake_tools, address):
    """A background start (no first window) whose window opens in the recording browser."""
    fake_tools.add("chromium")
    env = dict(fake_tools.env(), DBUS_SESSION_BUS_ADDRESS=address, YARO_NO_WINDOW="")
    return start_yaro(env=env, args=["--background"])


def opened_launch_pages(fake_tools):
    """The pages the recording browser was asked to open that forward with a launch code."""
    pages = []
    for call in fake_tools.calls("chromium"):
        for arg in call:
            found = re.search(r"file://(/\S+\.html)", arg)
            if found and LAUNCH_PAGE.search(Path(found.group(1)).read_text(encoding="utf-8")):
                pages.append(found.group(1))
    return pages


def pixmap_sizes(reply):
    """(width, height, byte count) of each picture in a printed a(iiay)."""
    sizes = []
    for w, h, body in re.findall(r"int32 (\d+)\s+int32 (\d+)\s+array of bytes \[([^\]]*)\]",
                                 reply):
        sizes.append((int(w), int(h), len(body.split())))
    return sizes


def menu_entries(layout):
    """(id, label) of each entry under the root of a printed GetLayout reply."""
    return [(int(i), label) for i, label in re.findall(
        r'int32 (\d+)\s+array \[\s+dict entry\(\s+string "label"\s+variant\s+string "([^"]*)"',
        layout)]


def test_the_item_registers_reads_back_opens_the_window_and_its_menu_quits(
        start_yaro, fake_tools, watcher, session_bus):
    watcher.start()
    y = start_with_icon(start_yaro, fake_tools, session_bus)
    items = wait_for(watcher.items, timeout=60)
    assert len(items) == 1, items
    service = items[0][0]
    assert wait_for(lambda: "tray icon: registered with the status notifier watcher"
                    in y.own_log_lines(), timeout=60), y.own_log_lines()

    item = lambda name: bus_call(session_bus, service, "/StatusNotifierItem",
                                 "org.freedesktop.DBus.Properties.Get",
                                 "string:org.kde.StatusNotifierItem", "string:" + name)
    for name, shown in (("Title", 'string "يارو"'), ("Category", 'string "ApplicationStatus"'),
                        ("Status", 'string "Active"'), ("Menu", 'object path "/MenuBar"'),
                        ("ItemIsMenu", "boolean false")):
        assert shown in item(name), name
    tip = item("ToolTip")
    assert re.search(r'struct \{\s+string ""\s+array \[\s+\]\s+string "يارو"\s+string ""', tip), tip
    sizes = pixmap_sizes(item("IconPixmap"))
    assert sizes and all(n == w * h * 4 and w == h for w, h, n in sizes), sizes
    assert {16, 32} <= {w for w, _, _ in sizes}
    # GetAll, as panels read an item, holds the same.
    everything = bus_call(session_bus, service, "/StatusNotifierItem",
                          "org.freedesktop.DBus.Properties.GetAll",
                          "string:org.kde.StatusNotifierItem")
    assert pixmap_sizes(everything) == sizes and 'string "يارو"' in everything

    # A click opens the window through a launch code, as the Windows icon's does.
    assert opened_launch_pages(fake_tools) == []
    bus_call(session_bus, service, "/StatusNotifierItem", "org.kde.StatusNotifierItem.Activate",
             "int32:0", "int32:0")
    assert len(wait_for(lambda: opened_launch_pages(fake_tools), timeout=60)) == 1

    # The menu a panel shows: the two entries, in order, under the root.
    layout = bus_call(session_bus, service, "/MenuBar", "com.canonical.dbusmenu.GetLayout",
                      "int32:0", "int32:-1", "array:string:label")
    entries = menu_entries(layout)
    assert [label for _, label in entries] == ["افتح يارو", "اقفل يارو"], layout
    ids = dict((label, i) for i, label in entries)
    assert "boolean false" in bus_call(session_bus, service, "/MenuBar",
                                       "com.canonical.dbusmenu.AboutToShow", "int32:0")

    bus_call(session_bus, service, "/MenuBar", "com.canonical.dbusmenu.Event",
             "int32:%d" % ids["افتح يارو"], "string:clicked", "variant:int32:0", "uint32:0")
    assert len(wait_for(lambda: len(opened_launch_pages(fake_tools)) == 2 and
                        opened_launch_pages(fake_tools), timeout=60)) == 2
    assert "tray menu: open" in y.own_log_lines()
    # Hovering an entry is an event too, and must do nothing.
    bus_call(session_bus, service, "/MenuBar", "com.canonical.dbusmenu.Event",
             "int32:%d" % ids["اقفل يارو"], "string:hovered", "variant:int32:0", "uint32:0")
    assert y.proc.poll() is None

    bus_call(session_bus, service, "/MenuBar", "com.canonical.dbusmenu.Event",
             "int32:%d" % ids["اقفل يارو"], "string:clicked", "variant:int32:0", "uint32:0")
    assert y.proc.wait(timeout=60) == 0
    assert "tray menu: quit" in y.own_log_lines()
    assert len(opened_launch_pages(fake_tools)) == 2


def test_a_watcher_that_comes_later_is_told_of_the_item(start_yaro, fake_tools, watcher,
                                                         session_bus):
    y = start_with_icon(start_yaro, fake_tools, session_bus)
    assert wait_for(lambda: "tray icon: no status notifier watcher on the session bus yet"
                    in y.own_log_lines(), timeout=60), y.own_log_lines()
    watcher.start()
    items = wait_for(watcher.items, timeout=60)
    # Without a registration, what the server and the bus knew then.
    assert len(items) == 1, (items, y.proc.poll(), watcher.proc.poll(), y.own_log_lines(),
                             bus_call(session_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                      "org.freedesktop.DBus.ListNames"))
    assert "Title" in bus_call(session_bus, items[0][0], "/StatusNotifierItem",
                               "org.freedesktop.DBus.Introspectable.Introspect")


@pytest.mark.parametrize("address, says", [
    ("unix:path=/nonexistent/yaro-test-bus", "tray icon: none, the session bus did not answer"),
    ("", None),  # no bus announced: not even a line
])
def test_without_a_session_bus_the_server_starts_and_serves(start_yaro, target, address, says):
    if target != "linux":
        pytest.skip("the StatusNotifierItem is the Linux icon")
    y = start_yaro(env={"DBUS_SESSION_BUS_ADDRESS": address})
    assert y.ask("الساعة كام")["say"].startswith("الساعة")
    tray_lines = lambda: [l for l in y.own_log_lines() if l.startswith("tray icon")]
    if says:
        assert wait_for(tray_lines, timeout=60), y.own_log_lines()
        assert len(tray_lines()) == 1 and tray_lines()[0].startswith(says), tray_lines()
    else:
        assert tray_lines() == []
    assert y.proc.poll() is None
