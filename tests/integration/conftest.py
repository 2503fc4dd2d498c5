"""Starts the real yaro binary for integration tests: the Linux build, or the Windows .exe
under wine (--target windows). Each server gets its own loopback port and data folder."""
import http.client
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
WINE = "/usr/lib/wine/wine64"
SANITIZER_MARKERS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                     "WARNING: ThreadSanitizer")


def pytest_addoption(parser):
    parser.addoption("--target", default="linux", choices=["linux", "windows"])
    parser.addoption("--yaro-bin", default=None, help="path of yaro or yaro.exe")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Wine:
    """One wine prefix for the whole session, with its server kept warm."""

    def __init__(self, prefix):
        self.prefix = prefix
        self.env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEARCH="win64")
        self.env.pop("DISPLAY", None)
        # A persistent wineserver with every descriptor redirected, so nothing holds our pipes.
        subprocess.run([WINE, "wineboot", "-i"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        subprocess.Popen(["wineserver", "-p"], env=self.env, stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.folders = {name: self.unix_path(self.windows_env(name))
                        for name in ("LOCALAPPDATA", "USERPROFILE", "APPDATA", "ProgramData",
                                     "ProgramFiles")}

    def windows_env(self, name):
        out = subprocess.run([WINE, "cmd", "/c", "echo %" + name + "%"], env=self.env,
                             stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        return out.stdout.decode("utf-8", "replace").strip()

    def unix_path(self, windows_path):
        out = subprocess.run([WINE, "winepath", "-u", windows_path], env=self.env,
                             stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        return Path(out.stdout.decode().strip())

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


@pytest.fixture(scope="session")
def target(request):
    return request.config.getoption("--target")


@pytest.fixture(scope="session")
def yaro_bin(request, target):
    given = request.config.getoption("--yaro-bin")
    if given:
        return Path(given).resolve()
    return ROOT / ("build/windows/yaro.exe" if target == "windows" else "build/linux/yaro")


@pytest.fixture(scope="session")
def wine(target, tmp_path_factory):
    if target != "windows":
        yield None
        return
    w = Wine(str(tmp_path_factory.mktemp("wineprefix")))
    yield w
    w.close()


class Yaro:
    """A running server and what a test needs to talk to it."""

    def __init__(self, bin_path, wine, env=None, addr=None, data_dir=None, wait=True, args=()):
        self.wine = wine
        self.addr = addr or "127.0.0.1:%d" % free_port()
        self.port = int(self.addr.rsplit(":", 1)[1])
        base_env = wine.env if wine else os.environ
        self.env = dict(base_env, YARO_ADDR=self.addr, YARO_NO_WINDOW="1")
        if wine:
            # Under wine the per-user folders come from the prefix, not from our environment.
            self.data_dir = wine.folders["LOCALAPPDATA"]
            self.user_dir = wine.folders["USERPROFILE"]
            self.cmd = [WINE, str(bin_path)]
        else:
            self.data_dir = Path(data_dir or tempfile.mkdtemp(prefix="yaro-data-"))
            self.user_dir = self.data_dir / "user"
            self.user_dir.mkdir(exist_ok=True)
            self.env["LOCALAPPDATA"] = str(self.data_dir)
            self.env["USERPROFILE"] = str(self.user_dir)
            # The desktop actions start the desktop's own programs found along PATH: a server
            # finds only the stand-ins a test puts there, never the programs of the machine
            # running the tests (which would open, lock, mute or power it off).
            self.env["PATH"] = str(self.data_dir / "no-programs")
            # What starts with the session is written here, never in the tester's own folder.
            self.env["XDG_CONFIG_HOME"] = str(self.data_dir / "config")
            # Nor does it reach the tester's session bus (its icon would show on their panel);
            # the status icon's tests give it a bus of its own.
            self.env["DBUS_SESSION_BUS_ADDRESS"] = ""
            self.cmd = [str(bin_path)]
        self.cmd += list(args)
        self.env.update(env or {})
        self.log_path = self.data_dir / "Yaro" / "yaro.log"
        self.key_path = self.yaro_folder() / "access.key"
        self._key = None
        self.log_start = len(self.log_lines())  # lines an earlier run of the folder left
        # Standard error goes to a file: a pipe nobody reads could fill up and stall the server.
        self.stderr_file = tempfile.NamedTemporaryFile(prefix="yaro-stderr-", delete=False)
        self.proc = subprocess.Popen(self.cmd, env=self.env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=self.stderr_file)
        if wait:
            self.wait_ready()

    @property
    def url(self):
        return "http://" + self.addr

    def yaro_folder(self):
        """Where the server keeps its log and key: the per-user data folder it finds first."""
        if self.wine:
            return self.data_dir / "Yaro"
        base = self.env.get("LOCALAPPDATA") or self.env.get("XDG_DATA_HOME")
        if not base and self.env.get("HOME"):
            base = os.path.join(self.env["HOME"], ".local", "share")
        return Path(base or self.data_dir) / "Yaro"

    @property
    def key(self):
        """The access key the server wrote when it started serving (read once)."""
        if self._key is None:
            self._key = self.key_path.read_text(encoding="ascii")
        return self._key

    def wait_ready(self, timeout=60):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                raise RuntimeError("yaro exited with %s: %s" % (self.proc.returncode, self.stderr()))
            try:
                # The heartbeat needs no key; once it answers, the key file is written.
                self.request("GET", "/api/heartbeat", timeout=2, auth=False)
                return
            except OSError:
                time.sleep(0.05)
        raise RuntimeError("yaro did not answer within %ss" % timeout)

    def serving_addr(self, timeout=60):
        """Waits for the line that says where this start serves (the configured port, or one
        after it), points the object there and returns the address."""
        prefix = "yaro listening on "

        def found():
            if self.proc.poll() is not None:
                raise RuntimeError("yaro exited with %s: %s" % (self.proc.returncode, self.stderr()))
            lines = [line for line in self.own_log_lines() if prefix in line]
            return lines[-1][len(prefix):] if lines else None

        addr = wait_for(found, timeout=timeout)
        assert addr, "no listening line in the log: %s" % self.log_lines()
        self.addr = addr
        self.port = int(addr.rsplit(":", 1)[1])
        self.wait_ready()
        return addr

    def request(self, method, path, body=None, headers=None, timeout=30, auth=True):
        """Returns (status, headers dict with lower-case names, body bytes). The access key
        goes along as its header unless auth is False."""
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            if isinstance(body, (dict, list)):
                body = json.dumps(body, ensure_ascii=False).encode()
            elif isinstance(body, str):
                body = body.encode()
            headers = dict(headers or {})
            if auth:
                headers.setdefault("X-Yaro-Key", self.key)
            conn.request(method, path, body=body, headers=headers)
            resp = conn.getresponse()
            data = resp.read()
            return resp.status, {k.lower(): v for k, v in resp.getheaders()}, data
        except (http.client.RemoteDisconnected, ConnectionResetError):
            # Say whether the server died under the request (and what it printed) or shut the
            # connection while it lives on.
            state = ("exited with %s" % self.proc.returncode if self.proc.poll() is not None
                     else "still running")
            print("yaro %s after %s %s; its standard error:\n%s\nits log:\n%s" % (
                state, method, path, self.stderr()[-4000:],
                "\n".join(self.own_log_lines()[-20:])))
            raise
        finally:
            conn.close()

    def ask(self, text, timeout=30):
        status, _, data = self.request("POST", "/api/ask", {"text": text}, timeout=timeout)
        assert status == 200
        return json.loads(data)

    def log_lines(self):
        try:
            return self.log_path.read_text(encoding="utf-8").splitlines()
        except FileNotFoundError:
            return []

    def own_log_lines(self):
        """This start's log lines, without their time stamps."""
        return [line.split(" ", 2)[2] for line in self.log_lines()[self.log_start:]]

    def stderr(self):
        return Path(self.stderr_file.name).read_text(encoding="utf-8", errors="replace")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(timeout=30)
        if not os.path.exists(self.stderr_file.name):
            return  # already stopped
        text = self.stderr()
        os.unlink(self.stderr_file.name)
        # Sanitizer builds report here; any report fails the test that caused it.
        for marker in SANITIZER_MARKERS:
            if marker in text:
                pytest.fail("sanitizer report from yaro:\n" + text[-6000:])


@pytest.fixture
def start_yaro(yaro_bin, wine):
    """Starts servers on demand: start_yaro(env={...}); all are stopped after the test.
    Ask for it after the stand-ins its servers talk to: fixtures end in the reverse order, so the
    servers are gone before their stand-ins close, and nothing of theirs can reach a port that a
    later test, or another run on the same machine, has taken since."""
    started = []
    if wine:
        # Every test starts from an empty data folder of the shared prefix.
        shutil.rmtree(wine.folders["LOCALAPPDATA"] / "Yaro", ignore_errors=True)

    def start(**kwargs):
        y = Yaro(yaro_bin, wine, **kwargs)
        started.append(y)
        return y

    yield start
    for y in started:
        y.stop()


@pytest.fixture
def yaro(start_yaro):
    """A running server with default settings."""
    return start_yaro()


class FakeTools:
    """Copies of the argument recorder under the names of desktop tools, found on the server's
    search path (the whole PATH on Linux; under wine first on WINEPATH and as YARO_SYSTEM_DIR)."""

    def __init__(self, build_dir, folder, wine):
        self.build_dir = build_dir
        self.folder = Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        self.wine = wine

    def add(self, name, program="yaro_record_args"):
        ext = ".exe" if self.wine else ""
        shutil.copy(self.build_dir / (program + ext), self.folder / (name + ext))

    def calls(self, name):
        path = self.folder / (name + ".calls")
        if not path.exists():
            return []
        # Only whole lines: a stand-in may be writing its record at this very moment.
        text = path.read_text(encoding="utf-8")
        return [json.loads(line) for line in text[:text.rfind("\n") + 1].splitlines()]

    def env(self):
        if self.wine:
            win = subprocess.run([WINE, "winepath", "-w", str(self.folder)], env=self.wine.env,
                                 stdin=subprocess.DEVNULL, capture_output=True).stdout.decode().strip()
            # The system's own tools are looked for in YARO_SYSTEM_DIR before the system folder
            # and PATH: the stand-ins take their place there.
            return {"WINEPATH": win, "YARO_SYSTEM_DIR": win}
        # Only the stand-ins: a tool a test did not add is missing, as on a bare system.
        return {"PATH": str(self.folder)}


@pytest.fixture
def fake_tools(yaro_bin, wine, tmp_path):
    return FakeTools(yaro_bin.parent, tmp_path / "tools", wine)


def wait_for(predicate, timeout=30.0, step=0.02):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return predicate()


@pytest.fixture
def tiny_disk(tmp_path):
    """A fresh 64 KiB file system (tmpfs) to fill up; mounting needs root, as the CI runs."""
    where = tmp_path / "tiny"
    where.mkdir()
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k,mode=0700", "tmpfs",
                              str(where)], capture_output=True)
    if mounted.returncode != 0:
        pytest.skip("cannot mount a tmpfs here: " + mounted.stderr.decode(errors="replace"))
    yield where
    subprocess.run(["umount", "-l", str(where)], capture_output=True)


def fill_disk(folder):
    """Writes a file in `folder` until its file system has no room left."""
    fd = os.open(folder / "filler", os.O_WRONLY | os.O_CREAT, 0o600)
    try:
        for size in (4096, 1):
            try:
                while True:
                    os.write(fd, b"\0" * size)
            except OSError:
                pass
    finally:
        os.close(fd)
