"""The host and the API core through the real binary on loopback."""
import datetime
import json
import re
import socket
import subprocess
import time
import urllib.parse
import zoneinfo

import pytest

from conftest import ROOT, wait_for

IDLE = {"say": "ما سمعتش حاجة، جرّب تاني.", "state": "idle"}
FALLBACK = ("مش قادر أوصل للمخ دلوقتي يا دابيل، بس الأوامر شغالة عادي. "
            "جرّب تسألني تاني بعد شوية.")


def test_info_heartbeat_and_static_files(yaro, target):
    status, headers, body = yaro.request("GET", "/api/info")
    assert status == 200
    assert headers["content-type"] == "application/json; charset=utf-8"
    assert headers["cache-control"] == "no-store"
    info = json.loads(body)
    assert list(info) == ["ok", "os", "uptime", "version"]
    assert info["os"] == target and info["version"] == "1.0" and info["ok"] is True
    assert isinstance(info["uptime"], int) and 0 <= info["uptime"] < 60
    assert body == ('{"ok":true,"os":"%s","uptime":%d,"version":"1.0"}\n'
                    % (target, info["uptime"])).encode()

    for method in ("GET", "POST", "DELETE"):
        status, headers, body = yaro.request(method, "/api/heartbeat", body="ignored")
        assert (status, body) == (200, b'{"ok":true}\n')

    pages = {"/": "index.html", "/index.html": "index.html", "/app.js": "app.js",
             "/wake.js": "wake.js", "/style.css": "style.css"}
    types = {"html": "text/html", "js": "text/javascript", "css": "text/css"}
    for path, name in pages.items():
        status, headers, body = yaro.request("GET", path)
        assert status == 200, path
        assert body == (ROOT / "web" / name).read_bytes(), path
        assert headers["content-type"] == types[name.rsplit(".", 1)[1]] + "; charset=utf-8"
        assert headers["cache-control"] == "no-store"


@pytest.mark.parametrize("path", ["/nope", "/api/heartbeat/", "/api/ask/x", "/API/INFO",
                                  "/web/index.html", "/api"])
def test_unknown_paths_get_the_static_404(yaro, path):
    status, headers, body = yaro.request("GET", path)
    assert (status, body) == (404, b"404 page not found\n")
    assert headers["content-type"] == "text/plain; charset=utf-8"
    assert headers["x-content-type-options"] == "nosniff"
    assert headers["cache-control"] == "no-store"


def test_ask_local_rules_and_fallback(yaro):
    assert yaro.ask("أنت مين؟") == {
        "say": "أنا يارو، مساعدك على اللابتوب. بفتحلك برامج، بشغلك أغاني، وبقولك الجو والساعة.",
        "state": "done"}
    assert yaro.ask("اقفل يارو") == {"say": "تحت أمرك يا دابيل، تصبح على خير.", "state": "quit"}
    assert yaro.ask("وقف الأغنية") == {"say": "وقفت الأغنية يا دابيل.", "state": "done",
                                       "stop": True}
    _, _, body = yaro.request("POST", "/api/ask", {"text": "  HELP  "})
    assert body.decode().startswith('{"say":"بشغلك أغاني')
    assert body.endswith(b'"state":"done"}\n')


@pytest.mark.parametrize("body", [
    b"", b"not json", b"[]", b'"text"', b"null", b'{"text":5}', b'{"text":"   "}', b"{}",
    b'{"other":"x"}', b'{"text":"hi"} trailing', b'{"text":"\\u3000\\t"}',
    b'{"text":"' + b"a" * 70000 + b'"}',
])
def test_ask_rejected_input_gets_the_idle_reply(yaro, body):
    status, headers, data = yaro.request("POST", "/api/ask", body=body)
    assert status == 200
    assert json.loads(data) == IDLE
    assert headers["content-type"] == "application/json; charset=utf-8"


def test_ask_reads_up_to_64_kib(yaro):
    text = "x" * (65536 - len('{"text":""}'))
    status, _, data = yaro.request("POST", "/api/ask", body='{"text":"%s"}' % text)
    assert json.loads(data)["say"] == FALLBACK  # exactly at the limit: decoded
    status, _, data = yaro.request("POST", "/api/ask", body='{"text":"%sy"}' % text)
    assert json.loads(data) == IDLE  # one byte over: cut, so not decodable


def test_ask_escapes_html_in_replies(yaro):
    _, _, body = yaro.request("POST", "/api/ask", {"text": "<b>hi</b> & bye"})
    assert b"<" not in body and b">" not in body and b"&" not in body


@pytest.mark.parametrize("body", [
    {"url": ""}, {"url": "ftp://x"}, {"url": "HTTP://example.com"}, {"url": "httpx://a"},
    {"url": "http:/a"}, {"url": "https:example.com"}, {"url": 5}, {}, "nope",
    {"url": "https://a/" + "b" * 17000},
])
def test_open_rejects_anything_but_web_addresses(yaro, body):
    status, headers, data = yaro.request("POST", "/api/open", body=body)
    assert (status, data) == (400, b"bad url\n")
    assert headers["content-type"] == "text/plain; charset=utf-8"
    assert headers["x-content-type-options"] == "nosniff"
    assert headers["cache-control"] == "no-store"


def test_open_starts_the_default_browser_with_the_address(start_yaro, fake_tools, target):
    tool = "rundll32" if target == "windows" else "xdg-open"
    fake_tools.add(tool)
    y = start_yaro(env=fake_tools.env())
    url = "https://example.com/a b?x=1&y=\"2\""
    status, _, body = y.request("POST", "/api/open", {"URL": url})
    assert (status, body) == (200, b'{"ok":true}\n')
    expected = ["url.dll,FileProtocolHandler", url] if target == "windows" else [url]
    assert wait_for(lambda: fake_tools.calls(tool)) == [expected]


def test_long_web_searches_are_cut_to_an_address_under_8000_bytes(start_yaro, fake_tools, target):
    tool = "rundll32" if target == "windows" else "xdg-open"
    fake_tools.add(tool)
    y = start_yaro(env=fake_tools.env())
    search = "https://www.google.com/search?q="
    said = []
    for text in ("ب" * 30000, "a" + "ب" * 29999, "x" * 30000, "كلمه " * 6000):
        reply = y.ask("ابحث عن " + text)
        assert list(reply) == ["say", "state", "open"] and reply["state"] == "done"
        address = reply["open"].encode()
        assert 8000 - 14 < len(address) < 8000
        query = reply["say"][len("ببحث لك عن "):-len(" على جوجل.")]
        assert reply["say"] == "ببحث لك عن " + query + " على جوجل."
        # A head of what was asked, cut at a whole character, and what the address holds.
        assert text.startswith(query) and query == query.strip()
        assert reply["open"] == search + urllib.parse.quote_plus(query, safe="-_.~")
        said.append(reply["open"])
        # The opener starts detached: each start is awaited before the next ask.
        expected = [["url.dll,FileProtocolHandler", a] if target == "windows" else [a]
                    for a in said]
        assert wait_for(lambda: fake_tools.calls(tool) == expected, timeout=30)


def test_foreign_sites_are_forbidden(yaro):
    port = yaro.port
    cases = [
        ({"Host": "evil.example:%d" % port}, 403),
        ({"Host": "localhost:%d" % port}, 200),
        ({"Origin": "https://evil.example"}, 403),
        ({"Origin": "http://127.0.0.1:%d" % port}, 200),
        ({"Sec-Fetch-Site": "cross-site"}, 403),
        ({"Sec-Fetch-Site": "same-site"}, 403),
        ({"Sec-Fetch-Site": "same-origin"}, 200),
    ]
    for headers, expected in cases:
        for path in ("/api/ask", "/api/quit", "/api/open", "/"):
            if expected == 200 and path == "/api/quit":
                continue
            status, h, body = yaro.request("POST", path, body="{}", headers=headers)
            if expected == 403:
                assert (status, body) == (403, b"forbidden\n"), (headers, path)
                assert h["cache-control"] == "no-store"
            else:
                assert status != 403, (headers, path)
    assert yaro.proc.poll() is None  # the forbidden quit did not end the server


def test_quit_ends_the_process_once_with_status_zero(yaro):
    first = yaro.request("POST", "/api/quit")
    answered = time.monotonic()
    second = yaro.request("POST", "/api/quit")
    assert first[2] == second[2] == b'{"ok":true}\n'
    yaro.proc.wait(timeout=30)
    gone = time.monotonic()
    assert yaro.proc.returncode == 0
    assert gone - answered >= 0.35  # the reply comes first, the end about 400 ms later
    lines = yaro.log_lines()
    assert len(lines) == 1 and lines[0].endswith("yaro listening on " + yaro.addr)


def test_log_line_format_and_second_start(start_yaro, target):
    first = start_yaro()
    # The same user (the same data folder) starting again hands over and leaves.
    second = start_yaro(addr=first.addr, data_dir=first.data_dir, wait=False)
    assert second.proc.wait(timeout=60) == 0
    assert first.request("GET", "/api/heartbeat")[0] == 200
    lines = first.log_lines()
    assert len(lines) == 1
    assert re.fullmatch(r"\d{4}/\d\d/\d\d \d\d:\d\d:\d\d yaro listening on " +
                        re.escape(first.addr), lines[0])
    first.stop()
    # A new run appends; earlier lines stay.
    third = start_yaro(addr=first.addr, data_dir=first.data_dir)
    assert len(third.log_lines()) == 2 and third.log_lines()[0] == lines[0]


def cairo_time_line(t):
    hour = t.hour % 12 or 12
    period = "صباحاً" if t.hour < 12 else "مساءً"
    if t.minute:
        return "الساعة دلوقتي %d و%d دقيقة %s" % (hour, t.minute, period)
    return "الساعة دلوقتي %d %s" % (hour, period)


def test_the_clock_follows_the_zone_of_the_system_not_a_unix_style_tz(start_yaro):
    # Under wine the system's zone comes from the Unix side, which reads TZ; the C runtime
    # would parse TZ itself, not know "Africa/Cairo" and fall back to UTC, two hours off here
    # (the host's own zone is UTC). The Linux build reads TZ as its system zone does.
    cairo = zoneinfo.ZoneInfo("Africa/Cairo")
    y = start_yaro(env={"TZ": "Africa/Cairo"})
    before = datetime.datetime.now(cairo)
    line = y.ask("الساعة كام")["say"]
    pending = y.ask("اطفي الكمبيوتر")["pending"]
    after = datetime.datetime.now(cairo)
    assert line in {cairo_time_line(before), cairo_time_line(after)}
    # The pending id and the log line carry the same local time.
    stamps = {(before + datetime.timedelta(seconds=s)).strftime("%H%M%S")
              for s in range(int((after - before).total_seconds()) + 2)}
    assert pending.split("-")[0][1:] in stamps
    logged = datetime.datetime.strptime(y.log_lines()[0][:19], "%Y/%m/%d %H:%M:%S")
    started = logged.replace(tzinfo=cairo)
    assert before - datetime.timedelta(seconds=120) <= started <= after + datetime.timedelta(seconds=1)


def test_linux_data_folder_falls_back_to_xdg(start_yaro, target, tmp_path):
    if target == "windows":
        pytest.skip("the prefix always defines LOCALAPPDATA")
    y = start_yaro(env={"LOCALAPPDATA": "", "XDG_DATA_HOME": str(tmp_path / "xdg")})
    assert y.request("GET", "/api/info")[0] == 200
    assert (tmp_path / "xdg" / "Yaro" / "yaro.log").exists()


def raw_exchange(port, data, read_until=b"\r\n\r\n", timeout=10):
    s = socket.create_connection(("127.0.0.1", port), timeout=timeout)
    s.sendall(data)
    got = b""
    while read_until not in got:
        chunk = s.recv(65536)
        if not chunk:
            break
        got += chunk
    return s, got


def test_expect_continue_and_keep_alive(yaro):
    body = json.dumps({"text": "انت مين"}).encode()
    head = ("POST /api/ask HTTP/1.1\r\nHost: %s\r\nX-Yaro-Key: %s\r\nContent-Type: application/json\r\n"
            "Expect: 100-continue\r\nContent-Length: %d\r\n\r\n" % (yaro.addr, yaro.key, len(body))).encode()
    s, got = raw_exchange(yaro.port, head)
    assert got.startswith(b"HTTP/1.1 100 Continue\r\n\r\n")
    s.sendall(body)
    got = b""
    while b"\"state\":\"done\"}\n" not in got:
        got += s.recv(65536)
    assert b"HTTP/1.1 200 OK" in got
    # The same connection serves the next request.
    s.sendall(("GET /api/heartbeat HTTP/1.1\r\nHost: %s\r\n\r\n" % yaro.addr).encode())
    got = b""
    while b'{"ok":true}\n' not in got:
        got += s.recv(65536)
    s.close()


def test_garbage_and_huge_unread_bodies_keep_the_server_up(yaro):
    for junk in (b"\x00\x01garbage\r\n\r\n", b"GET / HTTP/9.9\r\n\r\n",
                 b"GET /%zz HTTP/1.1\r\nHost: x\r\n\r\n",
                 b"GET / HTTP/1.1\r\nX: " + b"a" * 100000 + b"\r\n\r\n"):
        s, got = raw_exchange(yaro.port, junk)
        s.close()
        assert got == b"" or got.startswith(b"HTTP/1.1 4"), got[:80]
    # A heartbeat with a 1 MiB body it never reads: answered, and the server stays up.
    status, _, body = yaro.request("POST", "/api/heartbeat", body=b"x" * (1 << 20))
    assert (status, body) == (200, b'{"ok":true}\n')
    assert yaro.request("GET", "/api/info")[0] == 200
