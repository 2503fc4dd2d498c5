"""Time, date, greetings, music from the video site and Alexandria's weather through the real
binary, with recording stand-ins in place of the video site and the forecast service."""
import gzip
import json
import re
import socket
import struct
import threading
import time
from datetime import datetime
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import quote, quote_plus, urlsplit

import pytest

from conftest import ROOT, wait_for

FIXTURE = (ROOT / "tests" / "fixtures" / "youtube" /
           "search_videoRenderer_2026-07_query-test_trimmed4.WRAPPED.html").read_bytes()
FIXTURE_VIDEOS = [
    ("4FEzLc7iBY0", "5.1 Surround Sound Test PCM | Dolby Digital 5.1 Test | 4K", "2:16"),
    ("FLH1aARTpMg", "Dolby Atmos Sound Test", "1:01"),
    ("iTHtXgnhqfM", "Dolby Atmos 5.1 Surround Sound Test", "1:04"),
    ("6TWJaFD6R2s", "#Stereo: Left and Right Stereo Sound Test", "1:47"),
]
THUMBS = "http://thumbs.test"
USER_AGENT = ("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
              "Chrome/131.0.0.0 Safari/537.36")
DEFAULT_QUERY = "أغاني عربية مشهورة"
FORECAST_QUERY = ("latitude=31.2001&longitude=29.9187&current=temperature_2m,relative_humidity_2m,"
                  "weather_code,wind_speed_10m&daily=temperature_2m_max,temperature_2m_min"
                  "&timezone=Africa%2FCairo&forecast_days=1")
MUSIC_FAILED = "مش قادر أوصل ليوتيوب دلوقتي يا دابيل. جرّب تقولي اسم الأغنية تاني."
WEATHER_FAILED_ASK = "مش قادر أجيب حالة الجو دلوقتي يا دابيل."
WEATHER_FAILED_API = "مش قادر أجيب الجو دلوقتي."
SAMPLE_WEATHER = (b'{"latitude":31.2,"current":{"time":"2026-07-01T12:00","temperature_2m":24.6,'
                  b'"relative_humidity_2m":61,"weather_code":1,"wind_speed_10m":11.2},"daily":'
                  b'{"time":["2026-07-01"],"temperature_2m_max":[27.5],"temperature_2m_min":[19.2]}}')
SAMPLE_SENTENCE = "دلوقتي في إسكندرية الحرارة 25 درجة، والجو صحو شوية، والنهاردة من 19 لـ 28 درجة."


def q(text):
    """The escaping the binary applies to query values."""
    return quote_plus(text.encode(), safe="-_.~")


def results_page(videos, filler=0):
    """A results page holding renderer entries; `filler` pads the object with that many bytes."""
    items = [{"videoRenderer": {"videoId": i, "title": {"runs": [{"text": t}]},
                                "lengthText": {"simpleText": d}}} for i, t, d in videos]
    data = {"padding": "x" * filler, "contents": [{"itemSectionRenderer": {"contents": items}}]}
    text = json.dumps(data, ensure_ascii=False, separators=(",", ":"))
    return ("<html><script>var ytInitialData = " + text + ";</script></html>").encode()


def cut(text, n=55):
    return text[:n]


class Seen:
    def __init__(self, handler):
        parts = urlsplit(handler.path)
        self.method = handler.command
        self.path, self.query = parts.path, parts.query
        self.headers = {k.lower(): v for k, v in handler.headers.items()}

    def __repr__(self):
        return "%s %s?%s" % (self.method, self.path, self.query[:60])


class Answer:
    """What a stand-in does with one request."""

    def __init__(self, status=200, body=b"", mode="send", delay=0.0, compress=False):
        self.status, self.body, self.mode, self.delay, self.compress = (
            status, body, mode, delay, compress)


class StandIn:
    """A loopback stand-in of one service: records every request and answers through `route`,
    a function of the recorded request returning an Answer."""

    def __init__(self):
        self.seen = []
        self.lock = threading.Lock()
        self.route = lambda seen: Answer(404, b"no route")
        self.release = threading.Event()
        stand_in = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def do_GET(self):
                seen = Seen(self)
                with stand_in.lock:
                    stand_in.seen.append(seen)
                answer = stand_in.route(seen)
                if answer.delay:
                    time.sleep(answer.delay)
                if answer.mode == "reset":
                    self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                               struct.pack("ii", 1, 0))
                    self.close_connection = True
                    return
                if answer.mode == "junk":
                    self.wfile.write(b"\x00\x01 not http at all\r\n\r\n")
                    self.close_connection = True
                    return
                if answer.mode == "stall":
                    stand_in.release.wait(60)
                    self.close_connection = True
                    return
                body = answer.body
                self.send_response(answer.status)
                if answer.compress and "gzip" in seen.headers.get("accept-encoding", ""):
                    body = gzip.compress(body)
                    self.send_header("Content-Encoding", "gzip")
                if answer.mode == "trickle":
                    # Headers at once, then one byte a second: alive, but never done in time.
                    self.send_header("Content-Length", "1000")
                    self.end_headers()
                    for _ in range(40):
                        if stand_in.release.wait(1):
                            break
                        try:
                            self.wfile.write(b" ")
                            self.wfile.flush()
                        except OSError:
                            break
                    self.close_connection = True
                    return
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                try:
                    self.wfile.write(body)
                except OSError:
                    pass  # the client stopped reading at its limit

            do_POST = do_GET

        self.server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    @property
    def origin(self):
        return "http://127.0.0.1:%d" % self.server.server_address[1]

    def take(self, path=None):
        with self.lock:
            taken = [s for s in self.seen if path is None or s.path == path]
            self.seen = [s for s in self.seen if not (path is None or s.path == path)]
        return taken

    def close(self):
        self.release.set()
        self.server.shutdown()
        self.server.server_close()


class VideoSite(StandIn):
    """The results page and the oEmbed endpoint; oEmbed answers per video id."""

    def __init__(self):
        super().__init__()
        self.page = Answer(200, FIXTURE)
        self.oembed = {}  # id -> Answer; absent ids get 200
        self.route = self._route

    def _route(self, seen):
        if seen.path == "/results":
            return self.page
        if seen.path == "/oembed":
            url = dict(p.split("=", 1) for p in seen.query.split("&")).get("url", "")
            vid = url[-11:]
            return self.oembed.get(vid, Answer(200, b'{"type":"video"}'))
        return Answer(404, b"")

    def probed(self):
        """The ids asked of the oEmbed endpoint, in arrival order."""
        return [s.query[-11:] for s in self.take("/oembed")]


@pytest.fixture
def site():
    s = VideoSite()
    yield s
    s.close()


@pytest.fixture
def forecast():
    s = StandIn()
    s.route = lambda seen: Answer(200, SAMPLE_WEATHER)
    yield s
    s.close()


@pytest.fixture
def server(site, forecast, start_yaro):
    return start_yaro(env={"YARO_VIDEO_SITE": site.origin, "YARO_THUMBNAIL_SITE": THUMBS,
                           "YARO_WEATHER_API": forecast.origin})


def get_json(server, path, method="GET", timeout=40):
    status, headers, data = server.request(method, path, timeout=timeout)
    assert status == 200
    assert headers["content-type"].startswith("application/json")
    assert headers["cache-control"] == "no-store"
    assert data.endswith(b"\n")
    return json.loads(data, object_pairs_hook=lambda pairs: pairs)


def as_dict(pairs):
    return {k: v for k, v in pairs}


def video_json(vid, title, duration):
    return [("id", vid), ("title", title), ("duration", duration),
            ("thumb", "%s/vi/%s/mqdefault.jpg" % (THUMBS, vid))]


# ---------------------------------------------------------------- /api/yt and the search


def test_yt_lists_the_videos_of_the_results_page(server, site):
    reply = get_json(server, "/api/yt?q=test")
    assert reply == [("items", [video_json(*v) for v in FIXTURE_VIDEOS]), ("ok", True)]
    (seen,) = site.take()
    assert (seen.method, seen.path) == ("GET", "/results")
    assert seen.query == "hl=ar&gl=EG&search_query=test"
    assert seen.headers["user-agent"] == USER_AGENT
    assert seen.headers["accept-language"] == "ar,en;q=0.8"


def test_yt_escapes_the_query_and_caches_the_trimmed_text(server, site):
    text = "عمرو دياب & co/1"
    get_json(server, "/api/yt?q=" + quote("  " + text + "\t"))
    (seen,) = site.take()
    assert seen.query == "hl=ar&gl=EG&search_query=" + q(text)
    assert "+%26+co%2F1" in seen.query
    # The same text, with or without surrounding space, needs no second request.
    assert as_dict(get_json(server, "/api/yt?q=" + quote(text)))["ok"] is True
    get_json(server, "/api/yt?q=" + quote(" " + text), method="POST")
    assert site.take() == []
    # Inner spacing and letter case make other texts.
    get_json(server, "/api/yt?q=" + quote(text.replace(" ", "  ")))
    get_json(server, "/api/yt?q=" + quote(text.upper()))
    assert [s.query for s in site.take()] == [
        "hl=ar&gl=EG&search_query=" + q(text.replace(" ", "  ")),
        "hl=ar&gl=EG&search_query=" + q(text.upper())]


def test_yt_without_a_query_searches_the_default_text(server, site):
    assert as_dict(get_json(server, "/api/yt"))["ok"] is True
    assert as_dict(get_json(server, "/api/yt?q=%20%20"))["ok"] is True
    (seen,) = site.take()
    assert seen.query == "hl=ar&gl=EG&search_query=" + q(DEFAULT_QUERY)


@pytest.mark.parametrize("answer, error", [
    (Answer(500, b"<html>Internal error</html>"), "no results parsed"),
    (Answer(200, b"<script>var ytInitialData = {\"a\":[1,2"), "no results parsed"),
    (Answer(200, b"<script>var ytInitialData = {\"a\":[1,2,]};</script>"), "no results parsed"),
    (Answer(200, b"<script>var ytInitialData = {\"videoRenderer\":{\"videoId\":5}};"),
     "no results parsed"),
    (Answer(mode="reset"), None),
    (Answer(mode="junk"), None),
], ids=["500", "unclosed", "invalid", "wrong-types", "reset", "junk"])
def test_yt_failures_answer_an_error_and_leave_the_cache(server, site, answer, error):
    assert as_dict(get_json(server, "/api/yt?q=keep"))["ok"] is True
    site.page = answer
    reply = get_json(server, "/api/yt?q=other")
    assert [k for k, _ in reply] == ["error", "items", "ok"]
    reply = as_dict(reply)
    assert reply["ok"] is False and reply["items"] == []
    if error:
        assert reply["error"] == error
    else:
        assert reply["error"] and reply["error"] != "no results parsed"
    # The failure was not cached and did not replace the last good search.
    site.take()
    assert as_dict(get_json(server, "/api/yt?q=keep"))["ok"] is True
    assert site.take() == []
    assert as_dict(get_json(server, "/api/yt?q=other"))["ok"] is False
    assert len(site.take()) == 1


def test_yt_reads_eight_mebibytes_of_the_page(server, site):
    videos = [("AAAAAAAAAAA", "a", "1:00")]
    limit = 8 * 1024 * 1024
    # The object closes inside the limit; the page goes on well beyond it.
    inside = results_page(videos, filler=limit - 4096)
    site.page = Answer(200, inside + b"<!-- " + b"z" * (4 * 1024 * 1024) + b" -->")
    assert as_dict(get_json(server, "/api/yt?q=inside"))["ok"] is True
    # The object closes just past the limit.
    site.page = Answer(200, results_page(videos, filler=limit))
    assert as_dict(get_json(server, "/api/yt?q=beyond"))["error"] == "no results parsed"


def test_yt_page_sent_compressed(server, site, target):
    site.page = Answer(200, FIXTURE, compress=True)
    reply = as_dict(get_json(server, "/api/yt?q=zipped"))
    assert [v[0][1] for v in reply["items"]] == [v[0] for v in FIXTURE_VIDEOS]
    if target == "linux":  # wine's WinHTTP never asks for compression; Windows' does
        assert "gzip" in site.take()[0].headers.get("accept-encoding", "")


# ---------------------------------------------------------------- the music turn

FIVE = [("vid-0000001", "الأولى", "1:01"), ("vid-0000002", "الثانية", "2:02"),
        ("vid_0000003", "الثالثة", "3:03"), ("vid-0000004", "الرابعة", "4:04"),
        ("vid-0000005", "الخامسة", "5:05")]


@pytest.mark.parametrize("oembed, chosen", [
    ({}, 0),
    ({0: Answer(404), 1: Answer(401)}, 2),
    ({0: Answer(404), 1: Answer(403), 2: Answer(500), 3: Answer(404)}, 0),
    ({0: Answer(403), 1: Answer(mode="reset")}, 1),  # an unreachable probe counts as yes
    ({0: Answer(404), 1: Answer(404), 2: Answer(404), 3: Answer(404), 4: Answer(200)}, 0),
    ({0: Answer(404, delay=0.5), 1: Answer(200, delay=0.3), 2: Answer(200)}, 1),
], ids=["first", "third", "none", "reset", "fifth-not-tried", "slow-probes"])
def test_music_turn_plays_the_first_embeddable_of_four(server, site, oembed, chosen):
    site.page = Answer(200, results_page(FIVE))
    site.oembed = {FIVE[i][0]: a for i, a in oembed.items()}
    reply = server.ask("شغّل أغنية البحر")
    vid, title, duration = FIVE[chosen]
    assert list(reply) == ["say", "video", "chips"]  # no "state" with a video
    assert reply["say"] == "بشغّل " + title + "."
    assert reply["video"] == dict(video_json(vid, title, duration))
    assert reply["chips"] == [t for _, t, _ in FIVE[:3]]
    (search,) = site.take("/results")
    assert search.query == "hl=ar&gl=EG&search_query=" + q("البحر")
    # Each of the first four is probed (a reset request may be retried on a fresh connection).
    probes = site.take("/oembed")
    assert {p.query for p in probes} == {
        "format=json&url=" + q(site.origin + "/watch?v=" + v[0]) for v in FIVE[:4]}


def test_long_titles_are_cut_in_every_reply(server, site):
    # 300 characters kept whole, counted in characters (a four-byte emoji is one).
    long_title = "🎵" + "ب" * 298 + "x" + "بعد الحد"
    kept = long_title[:300]
    videos = [("LLLLLLLLLLL", long_title, "9:59"), ("MMMMMMMMMMM", "قصير", "1:00")]
    site.page = Answer(200, results_page(videos))
    reply = as_dict(get_json(server, "/api/yt?q=long"))
    assert [dict(item)["title"] for item in reply["items"]] == [kept, "قصير"]
    reply = server.ask("شغل اغنيه طويله")
    assert reply["video"]["title"] == kept
    assert reply["say"] == "بشغّل " + cut(long_title) + "."
    assert reply["chips"] == [cut(long_title), "قصير"]


def test_only_safe_video_ids_are_listed_or_probed(server, site):
    videos = [("abc/def?x=1", "slash", "1:00"), ("abc def ghi", "space", "1:00"),
              ("%2e%2e%2fabcd", "percent", "1:00"), ("abcde.fghij", "dot", "1:00"),
              ("ب123456789", "arabic", "1:00"), ("Ok-Id_12345", "good", "2:00")]
    site.page = Answer(200, results_page(videos))
    reply = as_dict(get_json(server, "/api/yt?q=ids"))
    assert reply["items"] == [video_json("Ok-Id_12345", "good", "2:00")]
    assert server.ask("شغل اغنيه الارقام")["video"]["id"] == "Ok-Id_12345"
    assert site.probed() == ["Ok-Id_12345"]
    site.page = Answer(200, results_page(videos[:5]))
    assert as_dict(get_json(server, "/api/yt?q=none"))["error"] == "no results parsed"


def test_music_turn_cuts_long_titles_in_speech_and_chips(server, site):
    long_title = "أ" * 30 + "b" * 30
    videos = [("LLLLLLLLLLL", long_title, "9:59"), ("MMMMMMMMMMM", "قصير", "1:00")]
    site.page = Answer(200, results_page(videos))
    reply = server.ask("سمعني حاجة حلوة")
    assert reply["say"] == "بشغّل " + cut(long_title) + "."
    assert reply["video"]["title"] == long_title
    assert reply["chips"] == [cut(long_title), "قصير"]
    assert site.take("/results")[0].query == "hl=ar&gl=EG&search_query=" + q("حاجه حلوه")


def test_music_turn_with_an_empty_query_uses_the_default_text(server, site):
    reply = server.ask("play some music")
    assert reply["video"]["id"] == FIXTURE_VIDEOS[0][0]
    assert site.take("/results")[0].query == "hl=ar&gl=EG&search_query=" + q(DEFAULT_QUERY)
    # Asked again within ten minutes: answered from the cache.
    site.take()
    assert server.ask("شغل اغاني")["video"]["id"] == FIXTURE_VIDEOS[0][0]
    assert site.take("/results") == []


@pytest.mark.parametrize("answer", [
    Answer(500, b"<html>down</html>"), Answer(200, b"ytInitialData = {"), Answer(mode="reset"),
], ids=["500", "unclosed", "reset"])
def test_music_turn_failure_sentence(server, site, answer):
    site.page = answer
    assert server.ask("شغل اغنيه البحر") == {"say": MUSIC_FAILED, "state": "done"}
    assert site.take("/oembed") == []


def test_catalogued_names_are_not_music(site, start_yaro, fake_tools, target):
    # The veto sees the real catalogues: the site is opened instead of searched (YouTube named
    # as where to play, «شغل اغنيه علي يوتيوب», is a song request).
    fake_tools.add("rundll32" if target == "windows" else "xdg-open")
    server = start_yaro(env=dict(fake_tools.env(), YARO_VIDEO_SITE=site.origin))
    reply = server.ask("شغل يوتيوب")
    assert reply == {"say": "فتحتلك الموقع يا دابيل.", "state": "done",
                     "open": "https://www.youtube.com"}
    if target == "windows":
        assert wait_for(lambda: fake_tools.calls("rundll32")) == [
            ["url.dll,FileProtocolHandler", "https://www.youtube.com"]]
    else:
        assert wait_for(lambda: fake_tools.calls("xdg-open")) == [["https://www.youtube.com"]]
    assert site.take() == []


# ---------------------------------------------------------------- weather


def test_weather_request_and_sentence(server, forecast):
    assert get_json(server, "/api/weather") == [("ok", True), ("say", SAMPLE_SENTENCE)]
    (seen,) = forecast.take()
    assert (seen.method, seen.path, seen.query) == ("GET", "/v1/forecast", FORECAST_QUERY)
    assert server.ask("الجو عامل ايه النهارده؟") == {"say": SAMPLE_SENTENCE, "state": "done"}
    # Nothing is cached: every report asks again, whatever the method.
    get_json(server, "/api/weather", method="POST")
    assert len(forecast.take()) == 2


def test_the_http_library_is_mapped_only_once_a_service_is_asked(server, target):
    if target != "linux":
        pytest.skip("the Windows client is part of the system")
    maps = lambda: open("/proc/%d/maps" % server.proc.pid).read()
    # An idle assistant does not carry the TLS stack in memory.
    assert "libcurl" not in maps()
    assert server.ask("الجو عامل ايه") == {"say": SAMPLE_SENTENCE, "state": "done"}
    assert "libcurl" in maps()


@pytest.mark.parametrize("answer, sentence", [
    (Answer(200, b'{"current":{"temperature_2m":-0.4,"weather_code":95}}'),
     "دلوقتي في إسكندرية الحرارة 0 درجة، والجو فيه عاصفة رعدية."),
    (Answer(200, b'{"current":{"temperature_2m":-2.7,"weather_code":71},"daily":'
                 b'{"temperature_2m_max":[-0.5],"temperature_2m_min":[-3.5]}}'),
     "دلوقتي في إسكندرية الحرارة -3 درجة، والجو بينزل تلج، والنهاردة من -4 لـ -1 درجة."),
    (Answer(200, b'{"CURRENT":{"Temperature_2m":21.5,"weather_code":48},"daily":'
                 b'{"temperature_2m_max":[30],"temperature_2m_min":[]}} trailing'),
     "دلوقتي في إسكندرية الحرارة 22 درجة، والجو فيه شبورة."),
    (Answer(200, SAMPLE_WEATHER, compress=True), SAMPLE_SENTENCE),
], ids=["rounding", "rounding-below-zero", "case-and-one-empty-list", "compressed"])
def test_weather_decoding_through_the_binary(server, forecast, answer, sentence):
    forecast.route = lambda seen: answer
    assert get_json(server, "/api/weather") == [("ok", True), ("say", sentence)]


@pytest.mark.parametrize("answer", [
    Answer(200, b""), Answer(200, b"{not json"), Answer(500, b"<html>down</html>"),
    Answer(200, b'{"current":{"temperature_2m":"24.6","weather_code":1}}'),
    Answer(200, b'{"current":{"temperature_2m":24.6,"weather_code":3.0}}'),
    Answer(mode="reset"), Answer(mode="junk"),
    # Nothing measured, or an error status, is a failure and never "0 degrees, clear".
    Answer(500, b'{"error":true,"reason":"quota"}'), Answer(503, SAMPLE_WEATHER),
    Answer(404, SAMPLE_WEATHER), Answer(200, b"null"), Answer(200, b"{}"),
    Answer(200, b'{"daily":{"temperature_2m_max":[30],"temperature_2m_min":[20]}}'),
    Answer(200, b'{"current":null}'), Answer(200, b'{"current":{"weather_code":0}}'),
    # Nesting past the bound, and far past it near the body limit: a bad reply, no crash.
    Answer(200, b'{"current":{"temperature_2m":20},"x":' + b"[" * 512 + b"]" * 512 + b"}"),
    Answer(200, b'{"current":{"temperature_2m":20},"x":' + b"[" * 500000 + b"]" * 500000
           + b"}"),
], ids=["empty", "invalid", "html", "text-number", "fractional-code", "reset", "junk",
        "error-status-with-json", "error-status-with-forecast", "not-found-with-forecast",
        "null", "empty-object", "no-current", "current-null", "no-temperature",
        "nesting-past-the-bound", "deep-nesting"])
def test_weather_failures(server, forecast, answer):
    forecast.route = lambda seen: answer
    assert get_json(server, "/api/weather") == [("ok", False), ("say", WEATHER_FAILED_API)]
    assert server.ask("الطقس") == {"say": WEATHER_FAILED_ASK, "state": "done"}


def test_weather_gives_up_on_a_service_that_never_finishes(server, forecast):
    # One byte a second keeps the connection alive; the client still ends the request.
    forecast.route = lambda seen: Answer(mode="trickle")
    started = time.monotonic()
    assert get_json(server, "/api/weather", timeout=40) == [("ok", False), ("say", WEATHER_FAILED_API)]
    print("weather gave up after %.1f s" % (time.monotonic() - started))


# ---------------------------------------------------------------- clock lines

WEEKDAYS = ["الاتنين", "التلات", "الأربع", "الخميس", "الجمعة", "السبت", "الأحد"]  # Monday first
MONTHS = ["يناير", "فبراير", "مارس", "أبريل", "مايو", "يونيو", "يوليو", "أغسطس", "سبتمبر",
          "أكتوبر", "نوفمبر", "ديسمبر"]


def time_line(t):
    hour = t.hour % 12 or 12
    period = "صباحاً" if t.hour < 12 else "مساءً"
    if t.minute:
        return "الساعة دلوقتي %d و%d دقيقة %s" % (hour, t.minute, period)
    return "الساعة دلوقتي %d %s" % (hour, period)


def date_line(t):
    return "النهاردة %s %d %s %d" % (WEEKDAYS[t.weekday()], t.day, MONTHS[t.month - 1], t.year)


def greeting_line(t):
    if t.hour < 12:
        return "صباح الفل يا دابيل، ناقصك حاجة الصبح؟"
    if t.hour < 18:
        return "مساء الخير يا دابيل، تحت أمرك."
    return "مساء النور يا دابيل، إيه الأخبار؟"


@pytest.mark.parametrize("utterance, line", [
    ("الساعة كام دلوقتي؟", time_line), ("what time is it", time_line),
    ("تاريخ النهارده إيه", date_line), ("صباح الخير يا يارو", greeting_line),
    ("hi there", greeting_line),
])
def test_clock_lines_follow_the_local_clock(server, utterance, line):
    before = datetime.now()
    reply = server.ask(utterance)
    after = datetime.now()
    assert reply["state"] == "done"
    assert reply["say"] in {line(before), line(after)}
