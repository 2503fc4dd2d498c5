"""Who may drive the server: the access key, the launch codes, the method rule, a second
start and a port that is not free yet, through the real binary."""
import json
import re
import shutil
import socket
import stat
import threading
import time

import pytest

from conftest import fill_disk, free_port, wait_for

HEX64 = re.compile(r"[0-9a-f]{64}")
HEX32 = re.compile(r"[0-9a-f]{32}")


def cookie_for(key):
    return "yaro_key=%s; Path=/; HttpOnly; SameSite=Strict" % key


class FakeBrowser:
    """The argument recorder where the server looks for a browser: first on PATH as chromium
    (Linux), or installed as Chrome under the prefix's Program Files (wine)."""

    def __init__(self, fake_tools, wine):
        self.wine = wine
        if wine:
            self.folder = wine.folders["ProgramFiles"] / "Google" / "Chrome" / "Application"
            self.folder.mkdir(parents=True, exist_ok=True)
            shutil.copy(fake_tools.build_dir / "yaro_record_args.exe", self.folder / "chrome.exe")
            self.calls_file = self.folder / "chrome.calls"
            self.calls_file.unlink(missing_ok=True)
            self.env = {}
        else:
            fake_tools.add("chromium")
            self.calls_file = fake_tools.folder / "chromium.calls"
            self.env = fake_tools.env()
        self.env["YARO_NO_WINDOW"] = ""

    def calls(self):
        if not self.calls_file.exists():
            return []
        return [json.loads(line) for line in self.calls_file.read_text(encoding="utf-8").splitlines()]

    def close(self):
        if self.wine:
            shutil.rmtree(self.folder.parent, ignore_errors=True)


@pytest.fixture
def fake_browser(fake_tools, wine):
    b = FakeBrowser(fake_tools, wine)
    yield b
    b.close()


def test_every_api_route_needs_the_key_but_the_heartbeat(start_yaro):
    closed = "http://127.0.0.1:%d" % free_port()  # outside services answer nothing, at once
    y = start_yaro(env={"YARO_WEATHER_API": closed, "YARO_VIDEO_SITE": closed,
                        "YARO_TTS_SITE": closed})
    wrong = ("0" if y.key[0] != "0" else "1") + y.key[1:]
    # What a key holder may send without changing anything; quit by GET proves the key passed
    # without ending the server.
    routes = [("POST", "/api/ask", {"text": ""}), ("POST", "/api/confirm", {"id": "x", "yes": False}),
              ("POST", "/api/open", {"url": "ftp://x"}), ("GET", "/api/quit", None),
              ("GET", "/api/config", None), ("GET", "/api/info", None), ("GET", "/api/yt?q=a", None),
              ("GET", "/api/tts?text=a", None), ("GET", "/api/weather", None),
              ("POST", "/api/launch", None), ("GET", "/api/nope", None)]
    for method, path, body in routes:
        for headers in ({}, {"X-Yaro-Key": wrong}, {"Cookie": "yaro_key=" + wrong},
                        {"X-Yaro-Key": y.key[:-1]}, {"Cookie": "x=" + y.key}):
            status, h, data = y.request(method, path, body, headers=headers, auth=False)
            assert (status, data) == (401, b"unauthorized\n"), (path, headers)
            assert h["content-type"] == "text/plain; charset=utf-8"
            assert h["cache-control"] == "no-store"
        for headers in ({"X-Yaro-Key": y.key}, {"Cookie": "a=b; yaro_key=" + y.key}):
            status, _, data = y.request(method, path, body, headers=headers, auth=False)
            assert status not in (401, 403), (path, headers, data)
        # The cross-site guard comes first.
        status, _, data = y.request(method, path, body, headers={"Sec-Fetch-Site": "cross-site"},
                                    auth=False)
        assert (status, data) == (403, b"forbidden\n"), path
    for method in ("GET", "POST"):
        assert y.request(method, "/api/heartbeat", auth=False)[:3:2] == (200, b'{"ok":true}\n')
    # A link opened from another program: refused without the key, by method with it.
    assert y.request("GET", "/api/quit", headers={"Sec-Fetch-Site": "none"}, auth=False)[0] == 401
    status, h, data = y.request("GET", "/api/quit", headers={"Sec-Fetch-Site": "none"})
    assert (status, data, h["allow"]) == (405, b"method not allowed\n", "POST")
    time.sleep(0.5)
    assert y.proc.poll() is None


@pytest.mark.parametrize("path,methods", [
    ("/api/ask", ("GET", "HEAD", "PUT")), ("/api/confirm", ("GET", "DELETE")),
    ("/api/open", ("GET",)), ("/api/quit", ("GET", "HEAD", "DELETE")),
    ("/api/config", ("PUT", "DELETE"))])
def test_routes_that_change_something_answer_only_post(yaro, path, methods):
    for method in methods:
        status, h, data = yaro.request(method, path, body={"text": "اقفل يارو"})
        assert status == 405, method
        assert data == (b"" if method == "HEAD" else b"method not allowed\n")
        assert h["allow"] == ("GET, HEAD, POST" if path == "/api/config" else "POST")
    assert yaro.request("HEAD", "/api/config")[0] == 200
    assert yaro.proc.poll() is None


def test_key_file_and_launch_codes(start_yaro, target):
    y = start_yaro()
    assert HEX64.fullmatch(y.key_path.read_text(encoding="ascii"))
    if target == "linux":
        assert stat.S_IMODE(y.key_path.stat().st_mode) == 0o600

    status, _, data = y.request("POST", "/api/launch")
    assert status == 200
    code = json.loads(data)["code"]
    assert HEX32.fullmatch(code) and data == b'{"code":"%s"}\n' % code.encode()

    # The page load with the code gets the key as a cookie, once.
    status, h, page = y.request("GET", "/?launch=" + code, auth=False)
    assert status == 200 and h["set-cookie"] == cookie_for(y.key)
    status, h, again = y.request("GET", "/?launch=" + code, auth=False)
    assert status == 200 and "set-cookie" not in h and again == page
    assert y.request("GET", "/?launch=" + "0" * 32, auth=False)[1].get("set-cookie") is None
    # The cookie drives the server as the header does.
    status, _, data = y.request("POST", "/api/ask", {"text": "انت مين"},
                                headers={"Cookie": "yaro_key=" + y.key}, auth=False)
    assert status == 200 and json.loads(data)["state"] == "done"

    # Neither the key nor a code reaches the log.
    text = "\n".join(y.log_lines())
    assert y.key not in text and code not in text


def test_second_start_opens_a_window_with_a_working_code(start_yaro, fake_browser, target):
    first = start_yaro()
    key = first.key
    second = start_yaro(addr=first.addr, data_dir=first.data_dir, env=fake_browser.env, wait=False)
    assert second.proc.wait(timeout=60) == 0
    # A second start only reads the key.
    assert first.key_path.read_text(encoding="ascii") == key

    calls = wait_for(fake_browser.calls)
    assert len(calls) == 1
    url = calls[0][0]
    m = re.fullmatch(r"--app=http://%s/\?launch=([0-9a-f]{32})" % re.escape(first.addr), url)
    assert m, url
    status, h, _ = first.request("GET", "/?launch=" + m.group(1), auth=False)
    assert status == 200 and h["set-cookie"] == cookie_for(key)

    lines = first.log_lines()
    assert len(lines) == 1 and lines[0].endswith("yaro listening on " + first.addr)
    assert key not in "\n".join(lines) and m.group(1) not in "\n".join(lines)


def test_port_held_by_a_silent_program_is_retried_then_logged(start_yaro, fake_browser):
    # A listener that never accepts: connections complete in its backlog and get no answer.
    holder = socket.socket()
    holder.bind(("127.0.0.1", 0))
    holder.listen(16)
    addr = "127.0.0.1:%d" % holder.getsockname()[1]
    try:
        y = start_yaro(addr=addr, env=fake_browser.env, wait=False)
        assert y.proc.wait(timeout=60) != 0
        lines = y.log_lines()
        assert len(lines) == 1, lines
        assert re.fullmatch(r"\d{4}/\d\d/\d\d \d\d:\d\d:\d\d cannot listen on %s: .+"
                            % re.escape(addr), lines[0])
        assert fake_browser.calls() == []  # no window onto nothing
    finally:
        holder.close()


def test_port_freed_while_retrying_is_taken(start_yaro):
    holder = socket.socket()
    holder.bind(("127.0.0.1", 0))
    holder.listen(16)
    addr = "127.0.0.1:%d" % holder.getsockname()[1]
    released = threading.Timer(1.0, holder.close)
    released.start()
    try:
        y = start_yaro(addr=addr)  # waits until it serves
        assert y.request("GET", "/api/info")[0] == 200
        assert [line.split(" ", 2)[2] for line in y.log_lines()] == ["yaro listening on " + addr]
    finally:
        released.cancel()
        holder.close()


def test_a_key_file_that_cannot_be_written_leaves_no_old_key(start_yaro, target, wine,
                                                             tiny_disk):
    """A full disk: the previous run's key goes, one line says why, and it is refused."""
    if target != "linux":
        pytest.skip("the full disk is a Linux mount")
    folder = tiny_disk / "Yaro"
    folder.mkdir()
    (tiny_disk / "user").mkdir()
    old = "ab" * 32
    (folder / "access.key").write_text(old)
    (folder / "yaro.log").write_text("an earlier run\n")  # the log keeps its room
    fill_disk(tiny_disk)
    y = start_yaro(data_dir=tiny_disk)
    assert not (folder / "access.key").exists()
    lines = [line for line in y.log_lines() if "access key" in line]
    assert len(lines) == 1, lines
    assert ("write %s: No space left on device" % (folder / "access.key")) in lines[0]
    assert lines[0].endswith("local tools cannot reach this run")
    assert y.request("GET", "/api/info", headers={"X-Yaro-Key": old}, auth=False)[0] == 401


def test_a_folder_in_the_key_files_place_is_logged_once(start_yaro, wine, tmp_path):
    data = tmp_path / "data"
    folder = (wine.folders["LOCALAPPDATA"] if wine else data) / "Yaro"
    (folder / "access.key").mkdir(parents=True)
    y = start_yaro(data_dir=data)
    lines = [line for line in y.log_lines() if "access key" in line]
    assert len(lines) == 1 and "access.key" in lines[0], lines
    assert (folder / "access.key").is_dir()
    assert y.request("GET", "/api/heartbeat", auth=False)[0] == 200
