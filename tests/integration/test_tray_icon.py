"""The icon by the clock under wine: added through the real Shell_NotifyIconW, added again on
Explorer's restart message, and its menu's commands reaching the program."""
import subprocess

import pytest

from conftest import WINE, wait_for


@pytest.fixture
def windows_only(target):
    if target != "windows":
        pytest.skip("the notification-area icon is Windows'")


def tray_command(yaro_bin, wine, what):
    done = subprocess.run([WINE, str(yaro_bin.parent / "yaro_tray_command.exe"), what],
                          env=wine.env, stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=120)
    return done.returncode


def test_the_icon_is_added_and_its_menu_opens_and_quits(start_yaro, yaro_bin, wine,
                                                         windows_only):
    y = start_yaro()
    logged = lambda line: line in y.own_log_lines()
    assert wait_for(lambda: logged("tray icon: added"), timeout=60), y.own_log_lines()

    # Explorer restarting broadcasts TaskbarCreated: the icon comes back.
    assert tray_command(yaro_bin, wine, "taskbar") == 0
    assert wait_for(lambda: logged("tray icon after an Explorer restart: added"), timeout=60), \
        y.own_log_lines()

    assert tray_command(yaro_bin, wine, "open") == 0
    assert wait_for(lambda: logged("tray menu: open"), timeout=60), y.own_log_lines()
    assert y.proc.poll() is None

    assert tray_command(yaro_bin, wine, "quit") == 0
    assert y.proc.wait(timeout=60) == 0
    assert logged("tray menu: quit")
