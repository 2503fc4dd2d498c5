"""The icon by the clock under wine: added through the real Shell_NotifyIconW, added again on
Explorer's restart message, and its menu's commands reaching the program. The icon needs a
desktop with a notification area, so this test runs wine in a display of its own (Xvfb) with
a prefix booted there."""
import os
import shutil
import subprocess
import tempfile
from pathlib import Path

import pytest

from conftest import WINE, free_port, wait_for


@pytest.fixture
def wine_with_display(target, tmp_path):
    if target != "windows":
        pytest.skip("the notification-area icon is Windows'")
    if not shutil.which("Xvfb"):
        pytest.skip("no Xvfb to give wine a desktop")
    read_fd, write_fd = os.pipe()
    # -displayfd: Xvfb picks a free display and writes its number once it accepts clients.
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp"], pass_fds=(write_fd,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        display = f.readline().strip()
    prefix = str(tmp_path / "prefix")
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEARCH="win64",
               DISPLAY=":" + display)
    subprocess.run([WINE, "wineboot", "-i"], env=env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    yield env
    subprocess.run(["wineserver", "-k"], env=env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    xvfb.kill()
    xvfb.wait(timeout=30)


def tray_command(yaro_bin, env, what):
    return subprocess.run([WINE, str(yaro_bin.parent / "yaro_tray_command.exe"), what], env=env,
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=120).returncode


def test_the_icon_is_added_and_its_menu_opens_and_quits(yaro_bin, wine_with_display):
    env = dict(wine_with_display, YARO_NO_WINDOW="1", YARO_ADDR="127.0.0.1:%d" % free_port())
    logs = list(Path(env["WINEPREFIX"], "drive_c", "users").glob("*/AppData/Local"))
    assert logs, "no per-user folder in the prefix"
    log = logs[0] / "Yaro" / "yaro.log"
    lines = lambda: [l.split(" ", 2)[2] for l in log.read_text(encoding="utf-8").splitlines()] \
        if log.exists() else []
    with tempfile.TemporaryFile() as err:
        proc = subprocess.Popen([WINE, str(yaro_bin)], env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=err)
        try:
            assert wait_for(lambda: "tray icon: added" in lines(), timeout=120), lines()

            # Explorer restarting broadcasts TaskbarCreated: the icon comes back.
            assert tray_command(yaro_bin, env, "taskbar") == 0
            assert wait_for(lambda: "tray icon after an Explorer restart: added" in lines(),
                            timeout=60), lines()

            assert tray_command(yaro_bin, env, "open") == 0
            assert wait_for(lambda: "tray menu: open" in lines(), timeout=60), lines()
            assert proc.poll() is None

            assert tray_command(yaro_bin, env, "quit") == 0
            assert proc.wait(timeout=60) == 0
            assert "tray menu: quit" in lines()
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait(timeout=30)
