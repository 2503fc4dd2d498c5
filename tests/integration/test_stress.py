"""Load and faults through the real binary: idle keep-alive connections next to requests hung
on services that never answer, slow clients, a long mixed load with its memory, and services
that reset, cut, flood or garble their answers. Every loop is bounded; loopback only."""
import http.client
import json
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


def test_idle_links_and_hung_requests_leave_the_heartbeat_quick(start_yaro, raw_services, target):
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


# ---------------------------------------------------------------- long mixed load


def resident_kib(pid):
    for line in Path("/proc/%d/status" % pid).read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    raise AssertionError("no VmRSS")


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
        maps = Path("/proc/%d/maps" % server.proc.pid).read_text()
        if "libasan" in maps or "libtsan" in maps:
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


# ---------------------------------------------------------------- services that misbehave

BAD_UTF8_PAGE = (b'<script>var ytInitialData = {"contents":[{"videoRenderer":{"videoId":"abcdefghijk",'
                 b'"title":{"runs":[{"text":"bad \xff\xfe title \xc3"}]},'
                 b'"lengthText":{"simpleText":"1:02"}}}]};</script>')


@pytest.mark.parametrize("behave", [reset, chunked_cut, gigabyte(True), gigabyte(False)],
                         ids=["reset", "chunked-cut", "gigabyte-chunked", "gigabyte-length"])
def test_misbehaving_services_get_the_failure_answers(start_yaro, raw_services, behave, target):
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


def test_invalid_utf8_from_services_comes_out_as_replacement_characters(start_yaro, raw_services):
    page = raw_services(canned(BAD_UTF8_PAGE))
    server = start_yaro(env={"YARO_VIDEO_SITE": page.origin, "YARO_THUMBNAIL_SITE": "http://t.test"})
    status, _, data = server.request("GET", "/api/yt?q=test")
    assert status == 200
    data.decode("utf-8")  # the reply itself is valid UTF-8
    reply = json.loads(data)
    assert reply["ok"] is True
    assert [v["id"] for v in reply["items"]] == ["abcdefghijk"]
    assert reply["items"][0]["title"] == "bad \ufffd\ufffd title \ufffd"


def test_invalid_utf8_in_an_unused_forecast_member_still_gives_the_sentence(start_yaro, raw_services):
    body = SAMPLE_WEATHER.replace(b'"time":"2026-07-01T12:00"', b'"time":"\xff\xfe"')
    bad = raw_services(canned(body, b"application/json"))
    server = start_yaro(env={"YARO_WEATHER_API": bad.origin})
    assert get_json(server, "/api/weather") == {"ok": True, "say": SAMPLE_SENTENCE}
    assert server.request("POST", "/api/heartbeat")[2] == HEARTBEAT_OK


def test_invalid_utf8_in_an_ask_body(start_yaro, raw_services):
    down = raw_services(reset)
    yaro = start_yaro(env={"YARO_TEXT_SERVICE": down.origin, "YARO_GEMINI_API": down.origin})
    for body in (b'{"text":"\xff\xfe \xd8"}', b'{"text":"\xd8\xa7\xd9\x84\xd8\xb3\xd8\xa7\xd8\xb9\xd8\xa9 \xff"}'):
        status, _, data = yaro.request("POST", "/api/ask", body=body,
                                       headers={"Content-Type": "application/json"})
        assert status == 200
        assert json.loads(data.decode("utf-8"))["say"]
    assert yaro.request("POST", "/api/heartbeat")[2] == HEARTBEAT_OK
