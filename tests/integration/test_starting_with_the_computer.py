"""Starting with the computer: --background staying up, the autostart switch's route and
phrases writing the system's real entry, and the application menu entry of --install."""
import json
import os
import subprocess

import pytest

from conftest import ROOT, wait_for

ON = "تمام، هشتغل أول ما الجهاز يفتح."
OFF = "تمام، مش هشتغل لوحدي."


def test_background_stays_up_past_the_idle_limit_that_ends_a_normal_start(start_yaro):
    # One after the other (under wine both write the same log), each silent after its first
    # heartbeat with a one-second limit.
    env = {"YARO_IDLE_LIMIT_SECONDS": "1"}
    normal = start_yaro(env=env)
    assert normal.proc.wait(timeout=60) == 0
    assert "idle, exiting" in normal.own_log_lines()

    background = start_yaro(env=env, args=["--background"])
    assert wait_for(lambda: "idle, staying up in the background" in background.own_log_lines(),
                    timeout=60), background.own_log_lines()
    assert background.proc.poll() is None
    assert "idle, exiting" not in background.own_log_lines()
    assert "started in the background: no window, no idle exit" in background.own_log_lines()
    # Still serving, and still ended by a quit.
    status, _, _ = background.request("POST", "/api/quit", b"{}")
    assert status == 200
    assert background.proc.wait(timeout=60) == 0


def autostart(y, body=None):
    if body is None:
        return y.request("GET", "/api/autostart")
    return y.request("POST", "/api/autostart", body)


def test_the_switch_route_reads_and_sets_the_real_state(start_yaro, target):
    y = start_yaro()
    status, _, data = autostart(y)
    assert (status, json.loads(data)) == (200, {"on": False})
    status, _, data = autostart(y, {"on": True})
    assert (status, json.loads(data)) == (200, {"on": True})
    assert json.loads(autostart(y)[2]) == {"on": True}
    assert y.ask("متشغلش يارو مع الجهاز")["say"] == OFF
    assert json.loads(autostart(y)[2]) == {"on": False}
    assert y.ask("شغل يارو مع الجهاز")["say"] == ON
    assert json.loads(autostart(y)[2]) == {"on": True}
    assert json.loads(autostart(y, {"on": False})[2]) == {"on": False}
    for bad in ({}, {"on": "yes"}, {"on": 1}, "[true]", "not json"):
        assert autostart(y, bad)[0] == 400, bad
    assert json.loads(autostart(y)[2]) == {"on": False}
    # Guarded like every other route: no key, no answer.
    assert y.request("GET", "/api/autostart", auth=False)[0] == 401


@pytest.fixture
def linux_only(target):
    if target != "linux":
        pytest.skip("the autostart folder and the menu entry are Linux's")


def test_the_autostart_entry_names_this_program_in_the_background(start_yaro, yaro_bin,
                                                                  tmp_path, linux_only):
    config = tmp_path / "config"
    entry = config / "autostart" / "yaro.desktop"
    y = start_yaro(env={"XDG_CONFIG_HOME": str(config)})
    assert y.ask("شغل يارو مع الجهاز")["say"] == ON
    lines = entry.read_text(encoding="utf-8").splitlines()
    assert lines[0] == "[Desktop Entry]"
    assert 'Exec="%s" "--background"' % yaro_bin in lines
    # A broken entry reads as off and is replaced when the switch is turned on.
    entry.write_bytes(b"\xff\xfe[Desktop Entry\nExec=")
    assert json.loads(autostart(y)[2]) == {"on": False}
    assert json.loads(autostart(y, {"on": True})[2]) == {"on": True}
    assert 'Exec="%s" "--background"' % yaro_bin in entry.read_text(encoding="utf-8")
    assert y.ask("متشغلش يارو مع الجهاز")["say"] == OFF
    assert not entry.exists()


def run_menu_command(yaro_bin, flag, env):
    return subprocess.run([str(yaro_bin), flag], env=env, capture_output=True, timeout=60,
                          stdin=subprocess.DEVNULL)


def test_install_puts_yaro_in_the_application_menu_and_uninstall_takes_it_out(yaro_bin,
                                                                               tmp_path,
                                                                               linux_only):
    data = tmp_path / "share"
    env = dict(os.environ, XDG_DATA_HOME=str(data), LOCALAPPDATA=str(tmp_path / "local"))
    entry = data / "applications" / "yaro.desktop"
    icon = data / "icons" / "hicolor" / "scalable" / "apps" / "yaro.svg"
    done = run_menu_command(yaro_bin, "--install", env)
    assert done.returncode == 0, done.stderr
    assert str(entry) in done.stdout.decode()
    lines = entry.read_text(encoding="utf-8").splitlines()
    assert lines[:2] == ["[Desktop Entry]", "Type=Application"]
    assert 'Exec="%s"' % yaro_bin in lines
    assert "Icon=yaro" in lines
    assert icon.read_bytes() == (ROOT / "res" / "windows" / "orb.svg").read_bytes()
    # Installing again replaces; uninstalling twice is no failure.
    assert run_menu_command(yaro_bin, "--install", env).returncode == 0
    for _ in range(2):
        done = run_menu_command(yaro_bin, "--uninstall", env)
        assert done.returncode == 0, done.stderr
        assert not entry.exists() and not icon.exists()
    # Neither command starts a server: nothing was written to the data folder but the log.
    assert not (tmp_path / "local" / "Yaro" / "access.key").exists()
