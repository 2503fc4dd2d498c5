"""Load and faults through the real binary: idle keep-alive connections next to requests hung
on services that never answer, slow clients, connections that send nothing or stall, a long
mixed load with its memory, many large pages read at once, and services that reset, cut, flood
or garble their answers. Every loop is bounded; loopback only."""
import contextlib
import http.client
import json
import resource
import socket
import statistics
import struct
import threading
import time
from pathlib import Path

import pytest

from conftest import wait_for
from test_music_weather import (FIXTURE, SAMPLE_SENTENCE, SAMPLE_WEATHER, WEATHER_FAILED_API, Answer,
                                StandIn)

HEARTBEAT_OK = b'{"ok":true}\n'


class RawService:
    """A loopback service that speaks raw bytes: each accepted connection reads one request
    head and hands the socket to `behave(sock)`. Counts the requests it has read."""

    def __init__(self, behave):
        self.behave = behave
        self.requests = 0
        self.lock = threading.Lock()
        self.release = threading.Event()
        self.sock = socket.socket()
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(256)
        threading.Thread(target=self._accept, daemon=True).start()

    @property
    def origin(self):
        return "http://127.0.0.1:%d" % self.sock.getsockname()[1]

    def _accept(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            threading.Thread(target=self._serve, args=(conn,), daemon=True).start()

    def _serve(self, conn):
        with conn:
            head = b""
            while b"\r\n\r\n" not in head:
                try:
                    part = conn.recv(65536)
                except OSError:
                    return
                if not part:
                    return
                head += part
            with self.lock:
                self.requests += 1
            try:
                self.behave(self, conn)
            except OSError:
                pass  # the client gave up: that is the point of most behaviours

    def count(self):
        with self.lock:
            return self.requests

    def close(self):
        self.release.set()
        self.sock.close()


def never_answer(service, conn):
    service.release.wait(120)


def reset(service, conn):
    conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))


def chunked_cut(service, conn):
    conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                 b"Transfer-Encoding: chunked\r\n\r\n")
    conn.sendall(b"%x\r\n%s\r\n" % (len(SAMPLE_WEATHER), SAMPLE_WEATHER))
    conn.sendall(b"400\r\n" + b" " * 100)  # a chunk announced and never finished


def gigabyte(chunked):
    """A gigabyte of an object that never closes: the client must stop at its limit."""
    def behave(service, conn):
        head = b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
        head += b"Transfer-Encoding: chunked\r\n\r\n" if chunked else b"Content-Length: %d\r\n\r\n" % (1 << 30)
        conn.sendall(head)
        block = b'<script>var ytInitialData = {"pad":"' + b"x" * (1 << 16)
        sent = 0
        while sent < (1 << 30) and not service.release.is_set():
            data = block if sent == 0 else b"x" * (1 << 16)
            conn.sendall(b"%x\r\n%s\r\n" % (len(data), data) if chunked else data)
            sent += len(data)
    return behave


def canned(body, content_type=b"text/html"):
    def behave(service, conn):
        conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: %s\r\nContent-Length: %d\r\n"
                     b"Connection: close\r\n\r\n%s" % (content_type, len(body), body))
    return behave


@pytest.fixture
def raw_services():
    made = []

    def make(behave):
        s = RawService(behave)
        made.append(s)
        return s

    yield make
    for s in made:
        s.close()


def heartbeat_on(conn):
    conn.request("POST", "/api/heartbeat")
    resp = conn.getresponse()
    return resp.status, resp.read()


def get_json(server, path, timeout=40):
    status, headers, data = server.request("GET", path, timeout=timeout)
    assert status == 200 and data.endswith(b"\n")
    return json.loads(data)


# ---------------------------------------------------------------- hung requests and idle links


def test_idle_links_and_hung_requests_leave_the_heartbeat_quick(raw_services, start_yaro, target):
    idle_count, hung_count = (64, 32) if target == "linux" else (16, 8)
    hung = raw_services(never_answer)
    server = start_yaro(env={"YARO_WEATHER_API": hung.origin})

    idle = [http.client.HTTPConnection("127.0.0.1", server.port, timeout=60)
            for _ in range(idle_count)]
    for conn in idle:
        assert heartbeat_on(conn) == (200, HEARTBEAT_OK)

    replies = []
    lock = threading.Lock()

    def ask_weather():
        reply = get_json(server, "/api/weather", timeout=60)
        with lock:
            replies.append(reply)

    threads = [threading.Thread(target=ask_weather) for _ in range(hung_count)]
    for t in threads:
        t.start()
    assert wait_for(lambda: hung.count() == hung_count, timeout=30)

    # With every worker of the hung requests waiting, a heartbeat on a fresh link is still quick.
    took = []
    for _ in range(5):
        started = time.monotonic()
        assert server.request("POST", "/api/heartbeat", timeout=10)[2] == HEARTBEAT_OK
        took.append(time.monotonic() - started)
    print("heartbeats beside %d hung requests: %s ms" % (hung_count, [round(t * 1000, 1) for t in took]))
    if target == "linux":
        # Under wine every request pays the emulation's own cost; only the answer is checked.
        assert statistics.median(took) < 0.050, took

    for t in threads:
        t.join(60)
    assert replies == [{"ok": False, "say": WEATHER_FAILED_API}] * hung_count
    # The idle links were kept open all along and still serve.
    for conn in idle:
        assert heartbeat_on(conn) == (200, HEARTBEAT_OK)
        conn.close()


# ---------------------------------------------------------------- slow clients


def test_slow_header_and_slow_body_clients_do_not_hold_up_others(yaro):
    stop = threading.Event()
    progress = {"header": 0, "body": 0}

    def slow(kind):
        with socket.create_connection(("127.0.0.1", yaro.port), timeout=30) as s:
            if kind == "header":
                data = b"GET /api/info HTTP/1.1\r\nHost: x\r\n" + b"X-Slow: " + b"a" * 200
            else:
                s.sendall(b"POST /api/ask HTTP/1.1\r\nHost: x\r\nContent-Type: application/json"
                          b"\r\nContent-Length: 4000\r\n\r\n")
                data = b'{"text":"' + b"a" * 3000
            for byte in data:
                if stop.wait(1.0 if kind == "header" else 1.5):
                    return
                try:
                    s.sendall(bytes([byte]))
                except OSError:
                    return
                progress[kind] += 1

    slow_threads = [threading.Thread(target=slow, args=(k,)) for k in ("header", "body")]
    for t in slow_threads:
        t.start()
    try:
        assert wait_for(lambda: progress["header"] >= 1 and progress["body"] >= 1, timeout=10)
        # Others are served in full while both slow clients are still sending.
        for _ in range(50):
            assert yaro.request("POST", "/api/heartbeat")[2] == HEARTBEAT_OK
            assert yaro.ask("الساعة كام")["say"]
        assert all(t.is_alive() for t in slow_threads)
        assert progress["header"] < 200 and progress["body"] < 3000
    finally:
        stop.set()
        for t in slow_threads:
            t.join(10)


# ---------------------------------------------------------------- silent and stalled connections

CONNECTION_CAP = 128


def raw_head(method, path, headers=()):
    """A request head for raw sockets: the one place that builds them."""
    lines = ["%s %s HTTP/1.1" % (method, path), "Host: 127.0.0.1"] + list(headers)
    return ("\r\n".join(lines) + "\r\n\r\n").encode()


@contextlib.contextmanager
def open_file_limit(soft):
    """The soft limit on open descriptors, within the hard one, for what the block starts."""
    old_soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if hard != resource.RLIM_INFINITY:
        soft = min(soft, hard)
    resource.setrlimit(resource.RLIMIT_NOFILE, (soft, hard))
    try:
        yield
    finally:
        resource.setrlimit(resource.RLIMIT_NOFILE, (old_soft, hard))


def closed_by_peer(sock, timeout):
    """Whether the other end closes the connection within `timeout` seconds."""
    sock.settimeout(timeout)
    try:
        return sock.recv(4096) == b""
    except ConnectionResetError:
        return True
    except OSError:
        return False


def threads_and_descriptors(pid):
    return (len(list(Path("/proc/%d/task" % pid).iterdir())),
            len(list(Path("/proc/%d/fd" % pid).iterdir())))


def test_silent_connections_are_capped_and_the_heartbeat_gets_through(start_yaro, target):
    # Under wine each accepted connection costs milliseconds, and the heartbeat waits behind
    # every connection queued before it: a smaller flood keeps that wait short.
    count = 2000 if target == "linux" else 500
    # The server gets the usual desktop limit of 1,024 descriptors; this process needs more.
    with open_file_limit(1024):
        server = start_yaro()
    silent = []
    with open_file_limit(count + 1024):
        try:
            for _ in range(count):
                silent.append(socket.create_connection(("127.0.0.1", server.port), timeout=10))
            # A heartbeat on a new connection answers while every silent one is still open here.
            for _ in range(3):
                assert server.request("POST", "/api/heartbeat", timeout=10)[2] == HEARTBEAT_OK
            # The oldest silent connections made room: all but the last ones were closed.
            assert wait_for(lambda: closed_by_peer(silent[0], 0.1), timeout=10)
            closed = sum(closed_by_peer(s, 0.01) for s in silent)
            print("silent connections closed by the server: %d of %d" % (closed, count))
            assert closed >= count - CONNECTION_CAP
            if target == "linux":
                pid = server.proc.pid
                assert wait_for(lambda: threads_and_descriptors(pid)[0] <= CONNECTION_CAP + 16,
                                timeout=10), threads_and_descriptors(pid)
                threads, fds = threads_and_descriptors(pid)
                print("server with %d silent connections open: %d threads, %d descriptors"
                      % (count, threads, fds))
                assert fds <= CONNECTION_CAP + 64
        finally:
            for s in silent:
                s.close()
    assert server.request("POST", "/api/heartbeat")[2] == HEARTBEAT_OK


def test_stalled_requests_are_closed_at_their_deadline_and_keep_alive_links_stay(start_yaro):
    server = start_yaro()
    kept = http.client.HTTPConnection("127.0.0.1", server.port, timeout=60)
    assert heartbeat_on(kept) == (200, HEARTBEAT_OK)

    silent = socket.create_connection(("127.0.0.1", server.port))
    half_head = socket.create_connection(("127.0.0.1", server.port))
    half_head.sendall(raw_head("GET", "/api/info")[:-4] + b"\r\nX-Slow: a")
    half_body = socket.create_connection(("127.0.0.1", server.port))
    half_body.sendall(raw_head("POST", "/api/ask", ["Content-Type: application/json",
                                                    "Content-Length: 100"]) + b'{"text":"')
    started = time.monotonic()
    # Each waits for its deadline (ten seconds), never for ever, and never less.
    for sock in (silent, half_head, half_body):
        assert closed_by_peer(sock, 30)
        sock.close()
    waited = time.monotonic() - started
    print("stalled connections closed after %.1f s" % waited)
    assert waited >= 9
    # The idle keep-alive link is inside its own, longer deadline and still serves.
    assert heartbeat_on(kept) == (200, HEARTBEAT_OK)
    kept.close()


# ---------------------------------------------------------------- long mixed load


def status_kib(pid, field):
    for line in Path("/proc/%d/status" % pid).read_text().splitlines():
        if line.startswith(field + ":"):
            return int(line.split()[1])
    raise AssertionError("no " + field)


def resident_kib(pid):
    return status_kib(pid, "VmRSS")


def under_sanitizer(pid):
    """gcc links the sanitizers' runtimes as shared libraries, clang into the program."""
    maps = Path("/proc/%d/maps" % pid).read_text()
    if "libasan" in maps or "libtsan" in maps:
        return True
    program = Path("/proc/%d/exe" % pid).read_bytes()
    return b"__asan_init" in program or b"__tsan_init" in program


def test_mixed_load_without_errors_or_memory_growth(start_yaro, target):
    total, links = (20000, 16) if target == "linux" else (2000, 4)
    site, forecast = StandIn(), StandIn()
    site.route = lambda seen: Answer(200, FIXTURE) if seen.path == "/results" else Answer(200, b"{}")
    forecast.route = lambda seen: Answer(200, SAMPLE_WEATHER)
    try:
        server = start_yaro(env={"YARO_VIDEO_SITE": site.origin, "YARO_WEATHER_API": forecast.origin,
                                 "YARO_THUMBNAIL_SITE": "http://thumbs.test"})
        mix = [("POST", "/api/heartbeat", None), ("GET", "/api/info", None),
               ("POST", "/api/ask", {"text": "الساعة كام"}),
               ("POST", "/api/ask", {"text": "ازيك يا يارو"}),
               ("GET", "/api/yt?q=test", None), ("GET", "/api/weather", None)]

        def round_of(n):
            errors = []

            def worker(k):
                conn = http.client.HTTPConnection("127.0.0.1", server.port, timeout=40)
                try:
                    for i in range(k, n, links):
                        method, path, body = mix[i % len(mix)]
                        data = json.dumps(body).encode() if body else None
                        conn.request(method, path, body=data, headers={"X-Yaro-Key": server.key})
                        resp = conn.getresponse()
                        payload = resp.read()
                        if resp.status != 200 or not payload.endswith(b"\n"):
                            errors.append((path, resp.status, payload[:80]))
                        elif path != "/api/info" and b'"ok":false' in payload:
                            errors.append((path, payload[:80]))
                except OSError as e:
                    errors.append(("connection", repr(e)))
                finally:
                    conn.close()

            threads = [threading.Thread(target=worker, args=(k,)) for k in range(links)]
            for t in threads:
                t.start()
            for t in threads:
                t.join(600)
            return errors

        assert round_of(total) == []
        if target != "linux":
            return  # wine's memory figures say little about the program
        if under_sanitizer(server.proc.pid):
            # ASan's quarantine holds freed memory back on purpose, and TSan's shadow and history
            # grow with every new thread; leaks are the sanitizers' own check.
            return
        first = resident_kib(server.proc.pid)
        assert round_of(total) == []
        second = resident_kib(server.proc.pid)
        print("resident after the first round %d KiB, after the second %d KiB" % (first, second))
        # Allocator slack only: a leak per request would add megabytes over 20,000 of them.
        assert second <= first + max(2048, first // 20), (first, second)
    finally:
        site.close()
        forecast.close()


# ---------------------------------------------------------------- many large pages at once

BIG_PAGE = FIXTURE.replace(b"</body>", b"<!--" + b"x" * ((64 << 20) - len(FIXTURE) - 7) + b"--></body>")


def big_page(service, conn):
    conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: %d\r\n"
                 b"Connection: close\r\n\r\n" % len(BIG_PAGE))
    conn.sendall(BIG_PAGE)


def test_many_large_pages_at_once_keep_memory_bounded(raw_services, start_yaro, target):
    site = raw_services(big_page)
    server = start_yaro(env={"YARO_VIDEO_SITE": site.origin, "YARO_THUMBNAIL_SITE": "http://t.test"})
    # Under wine and the sanitizers, four pages at a time go too slowly for 150 searches to end
    # within a request's 18 seconds; fewer still show every page read and the slots given back.
    full = target == "linux" and not under_sanitizer(server.proc.pid)
    searches = 150 if full else 16
    replies = []
    refused = [0]
    lock = threading.Lock()

    def search(k):
        # Past the connection cap, with every connection busy, a new one is closed at once, and
        # past the searches one route may run at once the answer is "busy" (503): the search is
        # asked again once others are done.
        for _ in range(300):
            try:
                status, _, data = server.request("GET", "/api/yt?q=page%d" % k, timeout=120)
            except ConnectionError:
                status = None
            if status == 200:
                reply = json.loads(data)
                break
            assert status in (None, 503), status
            with lock:
                refused[0] += 1
            time.sleep(0.2)
        with lock:
            replies.append(reply)

    threads = [threading.Thread(target=search, args=(k,)) for k in range(searches)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(180)
    # Every search read its page (cut at the page limit) and found the videos in it.
    assert len(replies) == searches
    assert all(r["ok"] and len(r["items"]) == 4 for r in replies), [r for r in replies if not r["ok"]][:1]
    assert server.request("POST", "/api/heartbeat")[2] == HEARTBEAT_OK
    if target != "linux":
        return  # wine's memory figures say little about the program
    pid = server.proc.pid
    peak = status_kib(pid, "VmHWM")
    time.sleep(3)
    settled = resident_kib(pid)
    print("%d searches of 64 MB pages (%d turned away and asked again): peak resident "
          "%d MB, %d MB three seconds after" % (searches, refused[0], peak >> 10, settled >> 10))
    if not full:
        return  # the sanitizers hold freed memory back on purpose
    # Generous bounds: reading every page whole at once took 725 MB and kept 600 MB.
    assert peak < 300 << 10
    assert wait_for(lambda: resident_kib(pid) < 60 << 10, timeout=10), resident_kib(pid)


# ---------------------------------------------------------------- services that misbehave

BAD_UTF8_PAGE = (b'<script>var ytInitialData = {"contents":[{"videoRenderer":{"videoId":"abcdefghijk",'
                 b'"title":{"runs":[{"text":"bad \xff\xfe title \xc3"}]},'
                 b'"lengthText":{"simpleText":"1:02"}}}]};</script>')


@pytest.mark.parametrize("behave", [reset, chunked_cut, gigabyte(True), gigabyte(False)],
                         ids=["reset", "chunked-cut", "gigabyte-chunked", "gigabyte-length"])
def test_misbehaving_services_get_the_failure_answers(raw_services, start_yaro, behave, target):
    if behave is chunked_cut and target == "windows":
        # Wine's WinHTTP ends a chunked body cut mid-chunk as if complete, and the chunk
        # framing never reaches the client, so it cannot tell the body was cut.
        pytest.skip("wine's WinHTTP does not report a chunked body cut short")
    bad = raw_services(behave)
    server = start_yaro(env={"YARO_WEATHER_API": bad.origin, "YARO_VIDEO_SITE": bad.origin})
    assert get_json(server, "/api/weather") == {"ok": False, "say": WEATHER_FAILED_API}
    reply = get_json(server, "/api/yt?q=test")
    assert reply["ok"] is False and reply["items"] == [] and reply["error"]
    assert server.request("POST", "/api/heartbeat")[2] == HEARTBEAT_OK
    assert server.proc.poll() is None


def test_invalid_utf8_from_services_comes_out_as_replacement_characters(raw_services, start_yaro):
    page = raw_services(canned(BAD_UTF8_PAGE))
    server = start_yaro(env={"YARO_VIDEO_SITE": page.origin, "YARO_THUMBNAIL_SITE": "http://t.test"})
    status, _, data = server.request("GET", "/api/yt?q=test")
    assert status == 200
    data.decode("utf-8")  # the reply itself is valid UTF-8
    reply = json.loads(data)
    assert reply["ok"] is True
    assert [v["id"] for v in reply["items"]] == ["abcdefghijk"]
    assert reply["items"][0]["title"] == "bad \ufffd\ufffd title \ufffd"


def test_invalid_utf8_in_an_unused_forecast_member_still_gives_the_sentence(raw_services, start_yaro):
    body = SAMPLE_WEATHER.replace(b'"time":"2026-07-01T12:00"', b'"time":"\xff\xfe"')
    bad = raw_services(canned(body, b"application/json"))
    server = start_yaro(env={"YARO_WEATHER_API": bad.origin})
    assert get_json(server, "/api/weather") == {"ok": True, "say": SAMPLE_SENTENCE}
    assert server.request("POST", "/api/heartbeat")[2] == HEARTBEAT_OK


def test_invalid_utf8_in_an_ask_body(raw_services, start_yaro):
    down = raw_services(reset)
    yaro = start_yaro(env={"YARO_TEXT_SERVICE": down.origin, "YARO_GEMINI_API": down.origin})
    for body in (b'{"text":"\xff\xfe \xd8"}', b'{"text":"\xd8\xa7\xd9\x84\xd8\xb3\xd8\xa7\xd8\xb9\xd8\xa9 \xff"}'):
        status, _, data = yaro.request("POST", "/api/ask", body=body,
                                       headers={"Content-Type": "application/json"})
        assert status == 200
        assert json.loads(data.decode("utf-8"))["say"]
    assert yaro.request("POST", "/api/heartbeat")[2] == HEARTBEAT_OK


# ---------------------------------------------------------------- floods that aim at the cap

def probe_rate(server, probes, patience=10):
    """Of `probes` heartbeats and asks with the key, each on a new connection, the share of each
    that answered at all (within `patience` seconds: a locked-out page never gets an answer,
    however long it waits). How many answered within one second is printed as the figure; it
    depends on the machine, so it is not what the test asserts."""
    answered = {"heartbeat": 0, "ask": 0}
    quick = {"heartbeat": 0, "ask": 0}
    for _ in range(probes):
        for kind in answered:
            started = time.monotonic()
            try:
                if kind == "heartbeat":
                    status, _, _ = server.request("POST", "/api/heartbeat", timeout=patience,
                                                  auth=False)
                else:
                    status, _, _ = server.request("POST", "/api/ask", {"text": "انت مين"},
                                                  timeout=patience)
                answered[kind] += status == 200
                quick[kind] += status == 200 and time.monotonic() - started <= 1
            except OSError:
                pass
    print("answered within 1 s: %s" % {kind: n / probes for kind, n in quick.items()})
    return {kind: n / probes for kind, n in answered.items()}


class Trickle:
    """Connections that each send a byte of a request head every second and never finish it;
    every one the server cuts is opened again at once."""

    def __init__(self, port, count):
        self.port, self.count = port, count
        self.reopened = 0
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _open(self):
        try:
            s = socket.create_connection(("127.0.0.1", self.port), timeout=5)
            s.setblocking(False)
            s.send(b"G")
            return s
        except OSError:
            return None

    def _run(self):
        socks = [self._open() for _ in range(self.count)]
        data = b"ET /api/info HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + b"a" * 100000
        sent, ticks = 0, 0
        while not self.stop.is_set():
            ticks += 1
            if ticks % 20 == 0:
                sent += 1
            for i, s in enumerate(socks):
                alive = s is not None
                if alive:
                    try:
                        alive = s.recv(1) != b""  # nothing to read: still open
                    except BlockingIOError:
                        pass
                    except OSError:
                        alive = False
                if alive and ticks % 20 == 0:
                    try:
                        s.send(data[sent % len(data):sent % len(data) + 1])
                    except BlockingIOError:
                        pass
                    except OSError:
                        alive = False
                if not alive:
                    if s is not None:
                        s.close()
                    socks[i] = self._open()
                    self.reopened += 1
            self.stop.wait(0.05)
        for s in socks:
            if s is not None:
                s.close()

    def close(self):
        self.stop.set()
        self.thread.join(30)


def test_a_trickle_of_header_bytes_does_not_lock_the_page_out(start_yaro, target):
    server = start_yaro()
    trickle = Trickle(server.port, 140)
    try:
        # Past the cap the server cuts trickling connections to make room, and they come back.
        assert wait_for(lambda: trickle.reopened >= 40, timeout=60), trickle.reopened
        rates = probe_rate(server, 40)
        print("answered beside 140 trickling connections: %s (%d reopened)"
              % (rates, trickle.reopened))
        assert rates["heartbeat"] >= 0.95 and rates["ask"] >= 0.95, rates
    finally:
        trickle.close()
    assert server.request("POST", "/api/heartbeat")[2] == HEARTBEAT_OK


def test_speech_requests_hanging_on_a_stalled_voice_leave_room(raw_services, start_yaro, target):
    voice = raw_services(never_answer)
    server = start_yaro(env={"YARO_TTS_SITE": voice.origin})
    stop = threading.Event()
    refused = [0]
    lock = threading.Lock()
    count = 160

    def speaker(k):
        # Turned away, it asks again after the second the answer says, on the same connection.
        while not stop.is_set():
            conn = http.client.HTTPConnection("127.0.0.1", server.port, timeout=120)
            try:
                while not stop.is_set():
                    conn.request("GET", "/api/tts?text=%%D9%%86%d" % k,
                                 headers={"X-Yaro-Key": server.key})
                    resp = conn.getresponse()
                    resp.read()
                    if resp.status == 503:
                        with lock:
                            refused[0] += 1
                        stop.wait(float(resp.getheader("Retry-After")))
            except OSError:
                stop.wait(1)  # cut to make room: back a second later, with a new connection
            finally:
                conn.close()

    threads = [threading.Thread(target=speaker, args=(k,), daemon=True) for k in range(count)]
    for t in threads:
        t.start()
    try:
        # Every speaker is either waiting on the voice or has been turned away.
        assert wait_for(lambda: voice.count() + refused[0] >= count, timeout=60), \
            (voice.count(), refused[0])
        rates = probe_rate(server, 40)
        print("answered beside %d hanging speech requests: %s (%d waiting on the "
              "voice, %d turned away)" % (count, rates, voice.count(), refused[0]))
        assert rates["heartbeat"] >= 0.95 and rates["ask"] >= 0.95, rates
    finally:
        stop.set()
        voice.close()
        for t in threads:
            t.join(60)
