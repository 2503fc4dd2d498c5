"""Who may drive the server: the access key, the launch codes, the method rule, a second
start and a port that is not free yet, through the real binary."""
import http.server
import json
import os
import re
import shutil
import socket
import stat
import subprocess
import sys
import threading
import time

import pytest

from conftest import Wine, Yaro, fill_disk, free_port, wait_for

HEX64 = re.compile(r"[0-9a-f]{64}")
HEX32 = re.compile(r"[0-9a-f]{32}")


def window_token(headers):
    """The token a page load was given as its cookie (None when none)."""
    m = re.fullmatch(r"yaro_window=([0-9a-f]{64}); Path=/; HttpOnly; SameSite=Strict",
                     headers.get("set-cookie", ""))
    return m and m.group(1)


def opened_at(server, args, target):
    """Where a window was opened (the browser's arguments as recorded): its address must be a
    launch page in the data folder, readable by its owner only, forwarding to a server with a
    code. Returns (address forwarded to, code)."""
    assert not [a for a in args if HEX32.search(a)], args  # no code or key on a command line
    m = re.fullmatch(r"--app=file:///.*/(launch-[0-9a-f]{16}\.html)", args[0])
    assert m, args[0]
    page = server.yaro_folder() / m.group(1)
    if target == "linux":
        assert stat.S_IMODE(page.stat().st_mode) == 0o600
    forward = re.search(r'http-equiv="refresh" content="0;url=http://([^/"]+)/\?launch=([0-9a-f]{32})"',
                        page.read_text(encoding="utf-8"))
    assert forward, page.read_text(encoding="utf-8")
    return forward.group(1), forward.group(2)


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
        for headers in ({}, {"X-Yaro-Key": wrong}, {"Cookie": "yaro_window=" + wrong},
                        {"X-Yaro-Key": y.key[:-1]}, {"Cookie": "yaro_key=" + y.key}):
            status, h, data = y.request(method, path, body, headers=headers, auth=False)
            assert (status, data) == (401, b"unauthorized\n"), (path, headers)
            assert h["content-type"] == "text/plain; charset=utf-8"
            assert h["cache-control"] == "no-store"
        for headers in ({"X-Yaro-Key": y.key},):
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

    # The page load with the code gets a window token as its cookie, once.
    status, h, page = y.request("GET", "/?launch=" + code, auth=False)
    token = window_token(h)
    assert status == 200 and token and token != y.key
    status, h, again = y.request("GET", "/?launch=" + code, auth=False)
    assert status == 200 and "set-cookie" not in h and again == page
    assert y.request("GET", "/?launch=" + "0" * 32, auth=False)[1].get("set-cookie") is None
    # The token drives the server as the key does; the key is never taken as a cookie, since a
    # browser sends a cookie to every server of the host, whatever its port.
    status, _, data = y.request("POST", "/api/ask", {"text": "انت مين"},
                                headers={"Cookie": "yaro_window=" + token}, auth=False)
    assert status == 200 and json.loads(data)["state"] == "done"
    for cookie in ("yaro_key=" + y.key, "yaro_window=" + y.key):
        assert y.request("GET", "/api/info", headers={"Cookie": cookie}, auth=False)[0] == 401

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
    addr, code = opened_at(first, calls[0], target)
    assert addr == first.addr
    status, h, _ = first.request("GET", "/?launch=" + code, auth=False)
    assert status == 200 and window_token(h)

    lines = first.log_lines()
    assert len(lines) == 1 and lines[0].endswith("yaro listening on " + first.addr)
    assert key not in "\n".join(lines) and code not in "\n".join(lines)


class Watcher:
    """Reads every process's command line over and over, as any user of the machine can, and
    keeps every run of 32 or more hex digits it saw. On Linux as root it runs as "nobody", and
    also tries to read the launch pages of the data folder."""

    SCRIPT = r"""
import os, re, signal, sys, time
found, pages, stop = set(), sys.argv[1], []
signal.signal(signal.SIGTERM, lambda *a: stop.append(1))
print("ready", flush=True)
while not stop:
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                found.update(m.decode() for m in re.findall(rb"[0-9a-f]{32,}", f.read()))
        except OSError:
            pass
    try:
        for name in os.listdir(pages):
            try:
                open(os.path.join(pages, name)).read()
                found.add("READ:" + name)
            except OSError:
                pass
    except OSError:
        pass
    time.sleep(0.001)
print("\n".join(found))
"""

    def __init__(self, pages):
        prefix = []
        if os.geteuid() == 0:
            prefix = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
        self.proc = subprocess.Popen(prefix + [sys.executable, "-c", self.SCRIPT, str(pages)],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        assert self.proc.stdout.readline() == b"ready\n"

    def seen(self):
        self.proc.terminate()
        out, err = self.proc.communicate(timeout=60)
        assert self.proc.returncode == 0, err
        return out.decode().split()


def test_no_launch_code_or_key_is_on_any_command_line(start_yaro, fake_browser, target, tmp_path):
    if target != "linux":
        pytest.skip("the process list of other users is a Linux matter; Windows shows no one "
                    "else's command lines")
    data_dir = tmp_path / "data"
    (data_dir / "Yaro").mkdir(parents=True)
    watcher = Watcher(data_dir / "Yaro")
    # The first window, then one from a second start.
    first = start_yaro(env=fake_browser.env, data_dir=data_dir)
    assert wait_for(lambda: len(fake_browser.calls()) == 1)
    second = start_yaro(addr=first.addr, data_dir=data_dir, env=fake_browser.env, wait=False)
    assert second.proc.wait(timeout=60) == 0
    assert wait_for(lambda: len(fake_browser.calls()) == 2)
    seen = watcher.seen()
    assert not [s for s in seen if s.startswith("READ:")], seen
    codes = [opened_at(first, call, target) for call in fake_browser.calls()]
    assert [addr for addr, _ in codes] == [first.addr] * 2
    # Nothing the watcher saw is a code or the key; the windows' codes work once each.
    for candidate in seen:
        assert candidate != first.key
        assert window_token(first.request("GET", "/?launch=" + candidate[:32], auth=False)[1]) is None
    for _, code in codes:
        assert code not in seen
        assert window_token(first.request("GET", "/?launch=" + code, auth=False)[1])


class Squatter:
    """A program on the port that answers the heartbeat as the assistant would, without the
    key, and records every request it gets."""

    def __init__(self, port=0):
        self.requests = []
        squatter = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def handle_one(self):
                length = int(self.headers.get("Content-Length") or 0)
                squatter.requests.append((self.command, self.path, dict(self.headers),
                                          self.rfile.read(length)))
                body = b'{"ok":true}\n' if self.path.startswith("/api/heartbeat") else \
                    b'{"code":"%s"}\n' % (b"e" * 32)
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            do_GET = do_POST = handle_one

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
        self.addr = "127.0.0.1:%d" % self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def test_a_squatter_on_the_port_gets_nothing_and_the_next_port_is_taken(start_yaro, fake_browser,
                                                                           target):
    earlier = start_yaro()  # leaves its key in access.key, as a run that ended would
    old_key = earlier.key
    earlier.stop()
    squatter = Squatter()
    try:
        y = start_yaro(addr=squatter.addr, data_dir=earlier.data_dir, env=fake_browser.env,
                       wait=False)
        addr = y.serving_addr()
        assert addr != squatter.addr
        assert candidates(squatter.addr).index(addr) > 0
        # Only the challenge reached the squatter: no key, no launch request.
        assert squatter.requests, "the start never asked who serves the port"
        for method, path, headers, body in squatter.requests:
            assert (method, path.split("?")[0]) == ("GET", "/api/heartbeat")
            assert old_key not in repr((path, headers, body))
        # One window, onto this run's own server.
        assert wait_for(lambda: len(fake_browser.calls()) == 1)
        opened, code = opened_at(y, fake_browser.calls()[0], target)
        assert opened == addr and code != "e" * 32
        lines = y.own_log_lines()
        assert lines[-1] == "yaro listening on " + addr
        assert lines[0] == (squatter.addr + " is served by something that is not this user's "
                            "yaro; trying the next port"), lines
        # A port after it may be held by another program of the machine: passed over the same way.
        assert all(re.fullmatch(r"cannot listen on \S+: .*; trying the next port", line)
                   for line in lines[1:-1]), lines
        assert y.request("GET", "/api/info")[0] == 200
    finally:
        squatter.close()


def candidates(addr):
    host, port = addr.rsplit(":", 1)
    return ["%s:%d" % (host, p) for p in range(int(port), min(int(port) + 9, 65536))]


def test_another_users_instance_means_the_next_port_and_a_window_of_its_own(
        start_yaro, fake_browser, target, wine, yaro_bin, tmp_path):
    # Another user: another data folder, so another key. Under wine the data folder is the
    # prefix's own, so the other user runs in a second prefix.
    other_wine = Wine(str(tmp_path / "other-user")) if wine else None
    other_user = Yaro(yaro_bin, other_wine) if wine else start_yaro()
    try:
        y = start_yaro(addr=other_user.addr, env=fake_browser.env, wait=False)
        addr = y.serving_addr()
        assert addr != other_user.addr and addr in candidates(other_user.addr)
        assert wait_for(lambda: len(fake_browser.calls()) == 1)
        opened, code = opened_at(y, fake_browser.calls()[0], target)
        assert opened == addr
        assert window_token(y.request("GET", "/?launch=" + code, auth=False)[1])
        # The other user's instance handed out no code and was never sent a key.
        assert other_user.own_log_lines() == ["yaro listening on " + other_user.addr]
        assert y.key != other_user.key
        # A second start of this user finds its own instance above the other user's port.
        again = start_yaro(addr=other_user.addr, data_dir=y.data_dir, env=fake_browser.env,
                           wait=False)
        assert again.proc.wait(timeout=60) == 0
        assert wait_for(lambda: len(fake_browser.calls()) == 2)
        assert opened_at(y, fake_browser.calls()[1], target)[0] == addr
    finally:
        if wine:
            other_user.stop()
            other_wine.close()


def test_port_held_by_a_silent_program_is_retried_then_the_next_is_taken(start_yaro, fake_browser,
                                                                         target):
    # A listener that never accepts: connections complete in its backlog and get no answer.
    holder = socket.socket()
    holder.bind(("127.0.0.1", 0))
    holder.listen(16)
    addr = "127.0.0.1:%d" % holder.getsockname()[1]
    try:
        y = start_yaro(addr=addr, env=fake_browser.env, wait=False)
        serving = y.serving_addr()
        assert serving != addr and serving in candidates(addr)
        lines = y.log_lines()
        assert re.fullmatch(r"\d{4}/\d\d/\d\d \d\d:\d\d:\d\d cannot listen on %s: .+; trying the "
                            r"next port" % re.escape(addr), lines[0]), lines
        assert wait_for(lambda: len(fake_browser.calls()) == 1)
        assert opened_at(y, fake_browser.calls()[0], target)[0] == serving  # none onto the holder
    finally:
        holder.close()


def test_quit_then_start_within_a_second_serves(start_yaro, target):
    first = start_yaro()
    assert first.request("POST", "/api/quit")[0] == 200
    second = start_yaro(addr=first.addr, data_dir=first.data_dir, wait=False)
    assert first.proc.wait(timeout=30) == 0
    addr = second.serving_addr()
    print("after quit, the next start serves on %s (the quit one was on %s)" % (addr, first.addr))
    assert addr in candidates(first.addr)
    assert second.request("POST", "/api/ask", {"text": "انت مين"})[0] == 200
    assert second.proc.poll() is None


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
