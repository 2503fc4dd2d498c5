"""The reply chain, the Gemini key store and the speech proxy through the real binary, with
recording stand-ins in place of Gemini, the free text service and the online voice."""
import json
import os
import shutil
import socket
import stat
import subprocess
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path
from urllib.parse import parse_qs, quote, quote_plus, urlsplit

import pytest

from conftest import ROOT

FAILED = ("مش قادر أوصل للمخ دلوقتي يا دابيل، بس الأوامر شغالة عادي. "
          "جرّب تسألني تاني بعد شوية.")
# Reaches the fallback: no rule of the cascade fires on it. Kept as the user typed it.
UTTERANCE = "إيه رأيك في الفلسفة الوجودية / يعني إيه؟ Explain & more"
DOMAIN = "textservice.test"
CATALOGUE = (ROOT / "tests" / "fixtures" / "gemini" /
             "models_list_v1beta_2025-10.json").read_bytes()
RANKED = ["gemini-flash-latest", "gemini-flash-lite-latest", "gemini-2.5-flash",
          "gemini-2.0-flash", "gemini-2.0-flash-001"]
DEFAULTS = ["gemini-2.5-flash", "gemini-2.0-flash", "gemini-1.5-flash"]
USER_AGENT = ("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
              "Chrome/131.0.0.0 Safari/537.36")
TTS_QUERY = "ie=UTF-8&client=tw-ob&tl=ar&ttsspeed=0.92&q="


class Recorded:
    def __init__(self, service, handler, body):
        self.service = service
        self.method = handler.command
        self.target = handler.path
        parts = urlsplit(handler.path)
        self.path, self.query = parts.path, parts.query
        self.headers = {k.lower(): v for k, v in handler.headers.items()}
        self.body = body

    def json(self):
        return json.loads(self.body)

    def __repr__(self):
        return "%s %s %s" % (self.service, self.method, self.target[:80])


class StandIns:
    """One loopback server per online service; every request lands in one shared log, in
    arrival order. A route answers (status, body[, headers]) or None to never answer."""

    def __init__(self):
        self.log = []
        self.lock = threading.Lock()
        self.routes = {}
        self.release = threading.Event()
        self.servers = {name: self._serve(name) for name in ("gemini", "text", "tts")}

    def _serve(self, name):
        stand_ins = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def _answer(self):
                length = int(self.headers.get("Content-Length") or 0)
                rec = Recorded(name, self, self.rfile.read(length) if length else b"")
                with stand_ins.lock:
                    stand_ins.log.append(rec)
                    route = stand_ins.routes.get(name)
                answer = route(rec) if route else (404, b"no route")
                if answer is None:
                    stand_ins.release.wait(60)
                    return
                status, body = answer[0], answer[1]
                headers = answer[2] if len(answer) > 2 else {}
                self.send_response(status)
                for k, v in headers.items():
                    self.send_header(k, v)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                try:
                    self.wfile.write(body)
                except OSError:
                    pass  # the client stopped reading at its body limit

            do_GET = do_POST = do_PUT = _answer

        server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        server.daemon_threads = True
        threading.Thread(target=server.serve_forever, daemon=True).start()
        return server

    def origin(self, name):
        return "http://127.0.0.1:%d" % self.servers[name].server_address[1]

    def env(self):
        return {"YARO_GEMINI_API": self.origin("gemini"), "YARO_TEXT_SERVICE": self.origin("text"),
                "YARO_TEXT_SERVICE_DOMAIN": DOMAIN, "YARO_TTS_SITE": self.origin("tts"),
                "GEMINI_API_KEY": ""}

    def take(self):
        with self.lock:
            taken, self.log = self.log, []
        return taken

    def close(self):
        self.release.set()
        for s in self.servers.values():
            s.shutdown()
            s.server_close()


@pytest.fixture
def stand_ins():
    s = StandIns()
    yield s
    s.close()


@pytest.fixture
def server(stand_ins, start_yaro, target):
    """Starts yaro against the stand-ins; extra settings as keyword arguments."""

    def start(data_dir=None, **env):
        settings = stand_ins.env()
        if target == "linux":
            settings["DBUS_SESSION_BUS_ADDRESS"] = ""  # no Secret Service: the owner-only file
        settings.update(env)
        return start_yaro(env=settings, data_dir=data_dir)

    return start


def key_file(y):
    return y.data_dir / "Yaro" / "gemini.txt"


def config(y, body=None, method=None):
    if method is None:
        method = "GET" if body is None else "POST"
    return y.request(method, "/api/config", body=body)


def state(y, body=None, method=None):
    """Status and body of a config request."""
    status, _, data = config(y, body, method)
    return status, data


def gemini_answer(text):
    return json.dumps({"candidates": [{"content": {"parts": [{"text": text}],
                                                   "role": "model"}}]}).encode()


def chat_answer(text):
    return json.dumps({"choices": [{"message": {"role": "assistant",
                                                "content": text}}]}).encode()


def model_of(rec):
    assert rec.path.startswith("/v1beta/models/") and rec.path.endswith(":generateContent")
    return rec.path[len("/v1beta/models/"):-len(":generateContent")]


# ---------------------------------------------------------------- the reply chain


def test_without_a_key_the_chain_starts_with_the_chat_request(server, stand_ins):
    stand_ins.routes["text"] = lambda r: (200, chat_answer("  **تمام** يا دابيل # ماشي  "))
    y = server()
    assert y.ask("   " + UTTERANCE + "  ") == {"say": "تمام يا دابيل  ماشي", "state": "done"}
    [chat] = stand_ins.take()
    assert (chat.service, chat.method, chat.target) == ("text", "POST", "/openai")
    assert chat.headers["content-type"] == "application/json"
    body = chat.json()
    assert set(body) == {"model", "messages", "max_tokens"}
    assert body["model"] == "openai" and body["max_tokens"] == 220
    system, user = body["messages"]
    assert user == {"role": "user", "content": UTTERANCE}  # trimmed, not normalised
    assert system["role"] == "system" and set(system) == {"role", "content"}
    persona = system["content"].split("\n")
    assert len(persona) == 23 and persona[1] == persona[9] == ""
    assert persona[0].startswith('انت "يارو"، مساعد دابيل')


def test_a_long_utterance_is_cut_to_500_characters_before_it_is_sent(server, stand_ins):
    stand_ins.routes["text"] = lambda r: (200, chat_answer("تمام"))
    y = server()
    long = ("lorem ipsum dolor sit amet " * 1200).strip()  # 32,399 characters
    assert y.ask(long)["say"] == "تمام"
    [chat] = stand_ins.take()
    assert chat.json()["messages"][-1] == {"role": "user", "content": long[:500]}
    assert len(chat.body) < 10_000
    # The chat keeps the turn as it was sent.
    y.ask("and then?")
    [follow] = stand_ins.take()
    assert follow.json()["messages"][1] == {"role": "user", "content": long[:500]}


def test_models_are_tried_in_rank_order_until_one_answers(server, stand_ins):
    answers = {
        RANKED[0]: (500, gemini_answer("server error")),
        RANKED[1]: (200, b'{"candidates":[{"content":{"parts":[{"text":"'
                    + b"x" * (2 << 20) + b'"}]}}]}'),  # past the body limit
        RANKED[2]: (200, b'{"candidates":[{"content":{"parts":[{"text":5}]}}]}'),
        RANKED[3]: (200, b"<html>not json</html>"),
        RANKED[4]: (200, gemini_answer("\n **أهلاً** يا #دابيل ")),
    }

    def gemini(rec):
        if rec.path == "/v1beta/models":
            return 200, CATALOGUE
        return answers[model_of(rec)]

    stand_ins.routes["gemini"] = gemini
    y = server(GEMINI_API_KEY="  test-key-0123456789 \t")
    assert y.ask(UTTERANCE)["say"] == "أهلاً يا دابيل"
    log = stand_ins.take()
    assert [r.service for r in log] == ["gemini"] * 6
    catalogue = log[0]
    assert (catalogue.method, catalogue.path, catalogue.query) == ("GET", "/v1beta/models",
                                                                  "pageSize=100")
    assert [model_of(r) for r in log[1:]] == RANKED
    for r in log:
        assert r.headers["x-goog-api-key"] == "test-key-0123456789"
    for r in log[1:]:
        assert r.method == "POST" and r.headers["content-type"] == "application/json"
        assert r.body == log[1].body, "the same body goes to every model"
    body = log[1].json()
    assert set(body) == {"system_instruction", "contents", "generationConfig"}
    assert body["contents"] == [{"role": "user", "parts": [{"text": UTTERANCE}]}]
    assert body["generationConfig"] == {"maxOutputTokens": 300, "temperature": 0.9}
    [part] = body["system_instruction"]["parts"]
    assert len(part["text"].split("\n")) == 23

    # The ranked list is cached for the key: the next turn goes straight to the models.
    answers[RANKED[0]] = (200, gemini_answer("تاني"))
    assert y.ask(UTTERANCE)["say"] == "تاني"
    assert [(r.path, r.query) for r in stand_ins.take()] == [
        ("/v1beta/models/%s:generateContent" % RANKED[0], "")]


def test_every_source_failing_walks_the_whole_chain(server, stand_ins):
    stand_ins.routes["gemini"] = lambda r: (
        (400, b'{"error":{"code":400,"message":"API key not valid"}}')
        if r.path == "/v1beta/models" else (503, b"unavailable"))

    def text(rec):
        if rec.path == "/openai":
            return 200, chat_answer("   \n ")
        return 429, b"{\"error\": \"queue full\"}"

    stand_ins.routes["text"] = text
    y = server(GEMINI_API_KEY="key-abcdefghij")
    assert y.ask(UTTERANCE)["say"] == FAILED
    log = stand_ins.take()
    assert [(r.service, r.method) for r in log] == (
        [("gemini", "GET")] + [("gemini", "POST")] * 3 + [("text", "POST"), ("text", "GET")])
    assert [model_of(r) for r in log[1:4]] == DEFAULTS
    persona = log[4].json()["messages"][0]["content"]
    plain = log[5]
    # The utterance is one path segment; the persona travels as a query component.
    assert plain.target == "/" + quote(UTTERANCE, safe="$&+:=@") + "?model=openai&system=" + \
        quote_plus(persona, safe="")
    assert "content-type" not in plain.headers
    # No usable model was found, so nothing was cached: the catalogue is asked again.
    y.ask(UTTERANCE)
    assert [r.path for r in stand_ins.take()][0] == "/v1beta/models"


@pytest.mark.parametrize("status,plain,say", [
    (200, "", FAILED),
    (200, "  {\"error\":\"x\"}", FAILED),
    (200, "⚠️ Free limit reached for today", FAILED),
    (200, "جواب جميل، شوف " + DOMAIN + "/docs", FAILED),
    (200, "انا **يارو** {مش json}", "انا يارو {مش json}"),
    (200, "\n رد من غير # علامات \n", "رد من غير  علامات"),
    (200, "ب" * 400, "ب" * 320),
    # An error page is never spoken, however it reads.
    (500, "\n رد من غير # علامات \n", FAILED),
    (404, "الصفحة مش موجودة", FAILED),
    (503, "الخدمة واقفة شوية", FAILED),
])
def test_plain_answers_are_refused_or_cleaned(server, stand_ins, status, plain, say):
    stand_ins.routes["text"] = lambda r: ((502, b"bad gateway") if r.path == "/openai"
                                          else (status, plain.encode()))
    y = server()
    assert y.ask(UTTERANCE) == {"say": say, "state": "done"}
    assert [r.service for r in stand_ins.take()] == ["text", "text"]


def test_answers_emptied_by_cleaning(server, stand_ins):
    stand_ins.routes["gemini"] = lambda r: ((200, CATALOGUE) if r.path == "/v1beta/models"
                                            else (200, gemini_answer("** # *")))
    stand_ins.routes["text"] = lambda r: ((200, chat_answer("*#*")) if r.path == "/openai"
                                          else (200, b"never asked"))
    y = server(GEMINI_API_KEY="key-abcdefghij")
    # A Gemini answer of marks only counts as none: the chat follows, and its own answer of
    # marks only ends the chain with an empty reply, which the cascade turns into its sentence.
    assert y.ask(UTTERANCE)["say"] == FAILED
    log = stand_ins.take()
    assert [(r.service, r.path) for r in log] == [
        ("gemini", "/v1beta/models"),
        ("gemini", "/v1beta/models/%s:generateContent" % RANKED[0]),
        ("text", "/openai")]


def test_huge_catalogue_falls_back_to_the_default_models(server, stand_ins):
    padding = json.dumps({"name": "models/pad-flash", "description": "x" * 1000,
                          "supportedGenerationMethods": ["generateContent"]})
    huge = ('{"models":[' + ",".join([padding] * 5000) + "]}").encode()  # about 5 MiB
    stand_ins.routes["gemini"] = lambda r: ((200, huge) if r.path == "/v1beta/models"
                                            else (200, gemini_answer("تمام")))
    y = server(GEMINI_API_KEY="key-abcdefghij")
    assert y.ask(UTTERANCE)["say"] == "تمام"
    assert [model_of(r) for r in stand_ins.take()[1:]] == DEFAULTS[:1]


def test_a_key_with_control_characters_is_never_sent(server, stand_ins):
    stand_ins.routes["gemini"] = lambda r: (200, CATALOGUE)
    stand_ins.routes["text"] = lambda r: (200, chat_answer("من غير جيميناي"))
    y = server()
    assert state(y, {"gemini_key": " key-123\r\nX-Injected: 1 "}) == (
        200, '{"gemini":true,"hint":"key-…: 1"}\n'.encode())
    assert y.ask(UTTERANCE)["say"] == "من غير جيميناي"
    assert [r.service for r in stand_ins.take()] == ["text"]


def test_unreachable_text_service_gives_the_failure_sentence(server, stand_ins):
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        closed = "http://127.0.0.1:%d" % s.getsockname()[1]
    y = server(YARO_TEXT_SERVICE=closed)
    assert y.ask(UTTERANCE)["say"] == FAILED
    assert y.request("GET", "/api/info")[0] == 200


def test_model_cache_is_per_key_and_emptied_by_a_saved_key(server, stand_ins):
    stand_ins.routes["gemini"] = lambda r: ((200, CATALOGUE) if r.path == "/v1beta/models"
                                            else (200, gemini_answer("تمام")))
    y = server()

    def turn():
        assert y.ask(UTTERANCE)["say"] == "تمام"
        return [(r.path == "/v1beta/models", r.headers["x-goog-api-key"])
                for r in stand_ins.take()]

    assert config(y, {"gemini_key": "key-one-123456"})[0] == 200
    assert turn() == [(True, "key-one-123456"), (False, "key-one-123456")]
    assert turn() == [(False, "key-one-123456")]
    assert config(y, {"gemini_key": "key-one-123456"})[0] == 200  # same key: still emptied
    assert turn() == [(True, "key-one-123456"), (False, "key-one-123456")]
    assert config(y, {"gemini_key": "key-two-abcdef"})[0] == 200
    assert turn() == [(True, "key-two-abcdef"), (False, "key-two-abcdef")]
    assert turn() == [(False, "key-two-abcdef")]
    # A refused POST, or one without a key, leaves the cache as it was.
    assert config(y, b"{not json")[0] == 400
    assert turn() == [(False, "key-two-abcdef")]
    assert config(y, {})[0] == 200
    assert turn() == [(False, "key-two-abcdef")]


def test_only_plain_model_names_reach_the_request_path(server, stand_ins):
    def entry(name):
        return {"name": name, "supportedGenerationMethods": ["generateContent"]}

    names = ["models/a-flash/../../../v1/evil", "models/b-flash:streamGenerateContent?alt=sse",
             "models/c-flash%2F..", "models/d flash", "models/e-flash\r\nX-Injected: 1",
             "models/f-flash#frag", "models/gemini-9.9_flash-latest", "models/h-flash"]
    catalogue = json.dumps({"models": [entry(n) for n in names]}).encode()
    stand_ins.routes["gemini"] = lambda r: ((200, catalogue) if r.path == "/v1beta/models"
                                            else (503, b"unavailable"))
    stand_ins.routes["text"] = lambda r: (200, chat_answer("من الخدمة التانية"))
    y = server(GEMINI_API_KEY="key-abcdefghij")
    assert y.ask(UTTERANCE)["say"] == "من الخدمة التانية"
    gemini = [r for r in stand_ins.take() if r.service == "gemini"]
    assert gemini[0].path == "/v1beta/models"
    assert [model_of(r) for r in gemini[1:]] == ["gemini-9.9_flash-latest", "h-flash"]

    # A catalogue of nothing but such names counts as none: the default models are tried.
    catalogue = json.dumps({"models": [entry(n) for n in names[:6]]}).encode()
    y2 = server(GEMINI_API_KEY="key-0123456789")
    assert y2.ask(UTTERANCE)["say"] == "من الخدمة التانية"
    gemini = [r for r in stand_ins.take() if r.service == "gemini"]
    assert [model_of(r) for r in gemini[1:]] == DEFAULTS


def test_chat_answer_with_an_error_status_is_not_spoken(server, stand_ins):
    def text(rec):
        if rec.path == "/openai":
            return 500, chat_answer("رد مع خطأ")
        return 200, "الرد العادي".encode()

    stand_ins.routes["text"] = text
    y = server()
    assert y.ask(UTTERANCE) == {"say": "الرد العادي", "state": "done"}
    assert [r.path == "/openai" for r in stand_ins.take()] == [True, False]


# ---------------------------------------------------------------- request bodies


def nested_body(member, levels, size=None):
    """{"member": [[[...]]]} padded with spaces to `size` bytes."""
    body = b'{"' + member.encode() + b'":' + b"[" * levels + b"]" * levels + b"}"
    if size is not None:
        assert len(body) <= size
        body += b" " * (size - len(body))
    return body


def test_deep_nesting_at_the_body_limit_is_a_bad_body(server, stand_ins):
    y = server()
    identity = "أنا يارو، مساعدك على اللابتوب. بفتحلك برامج، بشغلك أغاني، وبقولك الجو والساعة."
    idle = {"say": "ما سمعتش حاجة، جرّب تاني.", "state": "idle"}
    limit = 64 * 1024
    deepest = (limit - 12) // 2
    for body in (nested_body("text", deepest, limit), nested_body("other", deepest, limit),
                 nested_body("text", 513),
                 b'{"x":' + b'{"a":' * 600 + b"1" + b"}" * 600 + ',"text":"انت مين"}'.encode()):
        status, headers, data = y.request("POST", "/api/ask", body)
        assert status == 200 and headers["content-type"] == "application/json; charset=utf-8"
        assert json.loads(data) == idle, len(body)
        # The server is still there and answers the next turn.
        assert y.ask("انت مين") == {"say": identity, "state": "done"}
    # Up to the bound a deep member is only skipped.
    body = b'{"x":' + b"[" * 511 + b"]" * 511 + ',"text":"انت مين"}'.encode()
    assert json.loads(y.request("POST", "/api/ask", body)[2]) == {"say": identity, "state": "done"}
    assert stand_ins.take() == []

    # The key settings read the same way: a deep body is refused and the key stays.
    assert state(y, {"gemini_key": "key-0123456789-abcdef"})[0] == 200
    status, _, data = config(y, nested_body("gemini_key", 8000))
    assert (status, data) == (400, b"bad json\n")
    assert state(y) == (200, '{"gemini":true,"hint":"key-…def"}\n'.encode())


# ---------------------------------------------------------------- the key store


def check_stored(y, target, key, keyring=False):
    """The key file exists and, where the platform can protect it, does not hold the key."""
    path = key_file(y)
    data = path.read_bytes()
    if target == "windows" or keyring:
        assert key.encode() not in data and data
    else:
        assert data == key.encode()
        assert stat.S_IMODE(path.stat().st_mode) == 0o600
        assert stat.S_IMODE(path.parent.stat().st_mode) == 0o700
    assert [p.name for p in path.parent.iterdir() if p.name.startswith((".gemini", "gemini"))] \
        == ["gemini.txt"], "no temporary file left behind"


def test_config_saves_reports_and_removes_the_key(server, target):
    y = server()
    key = "AIzaSyTestKey0123456789xyz"
    assert state(y) == (200, b'{"gemini":false,"hint":""}\n')
    status, headers, data = config(y, {"gemini_key": "  \t" + key + "\n "})
    assert (status, data) == (200, '{"gemini":true,"hint":"AIza…xyz"}\n'.encode())
    assert headers["content-type"] == "application/json; charset=utf-8"
    assert headers["cache-control"] == "no-store"
    check_stored(y, target, key)
    assert config(y)[2] == '{"gemini":true,"hint":"AIza…xyz"}\n'.encode()

    # Only an exact "POST" changes; GET reads and anything else is refused.
    for method in ("post", "PUT", "DELETE"):
        status, headers, data = config(y, {"gemini_key": ""}, method=method)
        assert (status, data) == (405, b"method not allowed\n"), method
        assert headers["allow"] == "GET, HEAD, POST"
    assert key_file(y).exists()
    assert config(y)[2] == '{"gemini":true,"hint":"AIza…xyz"}\n'.encode()

    # Bad bodies change nothing.
    for body in (b"{not json", b"[1]", b'{"gemini_key":5}',
                 b'{"gemini_key":"' + b"k" * 16400 + b'"}'):
        status, headers, data = config(y, body)
        assert (status, data) == (400, b"bad json\n"), body[:20]
        assert headers["content-type"] == "text/plain; charset=utf-8"
    check_stored(y, target, key)

    # The hint shows 4 + 3 whole characters of keys of 20 characters or more, nothing of
    # shorter ones.
    for given, hint in [("12345678", ""), ("1234567890123456789", ""),
                        ("12345678901234567890", "1234…890"),
                        ("ب" * 19, ""), ("ب" * 20, "بببب…ببب"),
                        ("كي" + "x" * 16 + "🔑ج", "كيxx…x🔑ج")]:
        assert config(y, {"GEMINI_KEY": given})[2] == \
            ('{"gemini":true,"hint":"%s"}\n' % hint).encode(), given

    # A body without the key, or with null, leaves the saved key alone.
    config(y, {"gemini_key": key})
    for body in ({}, {"other": "x"}, {"gemini_key": None}, b"null", b"  {}  "):
        assert state(y, body) == (200, '{"gemini":true,"hint":"AIza…xyz"}\n'.encode()), body
        check_stored(y, target, key)

    # An empty or blank key removes the file; removing it twice is no error.
    for body in ({"gemini_key": ""}, {"gemini_key": " \n "}, {"gemini_key": ""}):
        assert state(y, body) == (200, b'{"gemini":false,"hint":""}\n')
        assert not key_file(y).exists()
    assert state(y, {}) == (200, b'{"gemini":false,"hint":""}\n')
    assert not key_file(y).exists()
    assert key not in "\n".join(y.log_lines())


def test_the_environment_key_wins_over_the_file(server):
    y = server(GEMINI_API_KEY=" env-key-0123456789-abc ")
    assert config(y)[2] == '{"gemini":true,"hint":"env-…abc"}\n'.encode()
    assert config(y, {"gemini_key": "file-key-abcdefgh"})[2] == \
        '{"gemini":true,"hint":"env-…abc"}\n'.encode()
    assert key_file(y).exists()
    assert config(y, {"gemini_key": ""})[2] == '{"gemini":true,"hint":"env-…abc"}\n'.encode()
    assert not key_file(y).exists()


def test_a_plain_text_key_file_is_read_and_replaced_by_a_saved_key(server, stand_ins, target):
    y = server()
    key_file(y).parent.mkdir(parents=True, exist_ok=True)
    key_file(y).write_bytes(b"\n  plain-key-from-before  \r\n")
    assert config(y)[2] == '{"gemini":true,"hint":"plai…ore"}\n'.encode()
    stand_ins.routes["gemini"] = lambda r: ((200, CATALOGUE) if r.path == "/v1beta/models"
                                            else (200, gemini_answer("تمام")))
    y.ask(UTTERANCE)
    assert {r.headers["x-goog-api-key"] for r in stand_ins.take()} == {"plain-key-from-before"}
    config(y, {"gemini_key": "the-new-key-0123"})
    check_stored(y, target, "the-new-key-0123")


def test_a_failed_write_answers_500_and_keeps_the_state(server, target):
    y = server()
    key_file(y).mkdir(parents=True)  # a folder where the file belongs
    (key_file(y) / "keep").write_text("x")
    status, headers, data = config(y, {"gemini_key": "key-0123456789"})
    assert (status, data) == (500, b"write failed\n")
    assert headers["x-content-type-options"] == "nosniff"
    assert (key_file(y) / "keep").read_text() == "x"
    assert config(y)[0] == 200


def test_without_a_data_folder_the_key_goes_to_the_home_folder(server, target, tmp_path):
    if target == "windows":
        pytest.skip("under wine the per-user folders come from the prefix")
    home = tmp_path / "home"
    home.mkdir()
    y = server(LOCALAPPDATA="", USERPROFILE=str(home), HOME=str(home))
    assert config(y, {"gemini_key": "home-key-0123456789ab"})[2] == \
        '{"gemini":true,"hint":"home…9ab"}\n'.encode()
    assert (home / ".yaro" / "gemini.txt").read_bytes() == b"home-key-0123456789ab"
    assert not key_file(y).exists()


@pytest.fixture
def keyring(tmp_path, target):
    """A private D-Bus session with an unlocked GNOME keyring serving the Secret Service."""
    if target == "windows":
        pytest.skip("the Secret Service is the Linux store")
    for tool in ("dbus-daemon", "gnome-keyring-daemon"):
        assert shutil.which(tool), tool + " is needed (Debian packages dbus-daemon, gnome-keyring)"
    env = dict(os.environ, HOME=str(tmp_path), XDG_RUNTIME_DIR=str(tmp_path),
               XDG_DATA_HOME=str(tmp_path / "data"))
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
    keyring = subprocess.run(["gnome-keyring-daemon", "--unlock", "--components=secrets"],
                             input=b"test-password", env=env, capture_output=True, timeout=30)
    assert keyring.returncode == 0, keyring.stderr
    yield {k: env[k] for k in ("DBUS_SESSION_BUS_ADDRESS", "HOME", "XDG_RUNTIME_DIR",
                               "XDG_DATA_HOME")}
    pids = [line.split("=", 1)[1] for line in keyring.stdout.decode().splitlines()
            if line.startswith("GNOME_KEYRING_PID=")]
    for pid in pids:
        os.kill(int(pid), 15)
    bus.terminate()
    bus.wait(timeout=10)


def test_linux_keeps_the_key_in_the_secret_service_when_offered(server, stand_ins, keyring):
    key = "AIzaKeyringKey0123456789"
    y = server(**keyring)
    assert config(y, {"gemini_key": key})[2] == '{"gemini":true,"hint":"AIza…789"}\n'.encode()
    check_stored(y, "linux", key, keyring=True)
    stand_ins.routes["gemini"] = lambda r: ((200, CATALOGUE) if r.path == "/v1beta/models"
                                            else (200, gemini_answer("تمام")))
    assert y.ask(UTTERANCE)["say"] == "تمام"
    assert {r.headers["x-goog-api-key"] for r in stand_ins.take()} == {key}
    # A second start finds the key again; removing it empties the keyring entry too, so a
    # marker file left without its entry means no key.
    y.stop()
    y2 = server(data_dir=y.data_dir, **keyring)
    assert state(y2) == (200, '{"gemini":true,"hint":"AIza…789"}\n'.encode())
    marker = key_file(y2).read_bytes()
    assert state(y2, {"gemini_key": ""}) == (200, b'{"gemini":false,"hint":""}\n')
    assert not key_file(y2).exists()
    key_file(y2).write_bytes(marker)
    assert state(y2) == (200, b'{"gemini":false,"hint":""}\n')


# ---------------------------------------------------------------- the speech proxy


def tts_request(y, query, method="GET"):
    return y.request(method, "/api/tts?" + query)


def asked_for(records, text):
    """The voice's requests for `text`: once the voice has answered, the server also fetches
    the fixed sentences it lacks in the background."""
    return [r for r in records if r.service == "tts" and parse_qs(r.query).get("q") == [text]]


def test_tts_request_shape_and_audio_reply(server, stand_ins):
    audio = bytes(range(256)) * 4  # 1024 bytes
    stand_ins.routes["tts"] = lambda r: (200, audio, {"Content-Type": "audio/mpeg",
                                                       "Cache-Control": "max-age=600"})
    y = server()
    text = "  " + "صباح الخير يا دابيل " * 20 + "  "  # 400 characters with the spaces
    status, headers, body = tts_request(y, "text=" + quote_plus(text) + "&text=second")
    assert (status, body) == (200, audio)
    assert headers["content-type"] == "audio/mpeg"
    assert headers["cache-control"] == "no-store"
    [rec] = asked_for(stand_ins.take(), text.strip()[:190])
    assert (rec.method, rec.path) == ("GET", "/translate_tts")
    assert rec.query == TTS_QUERY + quote_plus(text.strip()[:190], safe="")
    assert rec.headers["user-agent"] == USER_AGENT
    assert rec.headers["referer"] == stand_ins.origin("tts") + "/"
    assert rec.body == b""

    # POST behaves like GET; invalid bytes count one character each and travel as U+FFFD.
    status, _, body = tts_request(y, "text=" + "a" * 189 + "%FF%FE", method="POST")
    assert (status, body) == (200, audio)
    [rec] = asked_for(stand_ins.take(), "a" * 189 + "\ufffd")
    assert rec.method == "GET"
    assert parse_qs(rec.query)["q"] == ["a" * 189 + "\ufffd"]
    assert rec.query.endswith("%EF%BF%BD")


MPEG = {"Content-Type": "audio/mpeg"}


@pytest.mark.parametrize("answer,status,size", [
    ((200, b"x" * 499, MPEG), 502, None),
    ((200, b"x" * 500, MPEG), 200, 500),
    ((200, b"", MPEG), 502, None),
    ((404, b"x" * 5000, MPEG), 502, None),
    ((200, b"y" * (4 << 20), MPEG), 200, 4 << 20),
    ((200, b"y" * ((4 << 20) + 1000), MPEG), 502, None),  # cut at the limit: not whole audio
    ((200, b"<html>" + b"x" * 608, {"Content-Type": "text/html; charset=UTF-8"}), 502, None),
    ((200, b"x" * 800), 502, None),  # no content type
])
def test_tts_sizes_and_statuses(server, stand_ins, answer, status, size):
    stand_ins.routes["tts"] = lambda r: answer
    y = server()
    got, headers, body = tts_request(y, "text=hi")
    assert got == status
    if status == 200:
        assert len(body) == size and body == answer[1][:size]
        assert headers["content-type"] == "audio/mpeg"
    else:
        assert body == b"tts failed\n"
        assert headers["content-type"] == "text/plain; charset=utf-8"


def test_tts_without_text_or_voice(server, stand_ins):
    y = server()
    for query in ("", "text=", "text=+%20%0A", "other=x"):
        assert tts_request(y, query)[2] == b"no text\n"
        assert tts_request(y, query)[0] == 400
    assert stand_ins.take() == []
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        closed = "http://127.0.0.1:%d" % s.getsockname()[1]
    y2 = server(YARO_TTS_SITE=closed)
    assert tts_request(y2, "text=hi")[:3:2] == (502, b"tts failed\n")


def test_tts_repeats_come_from_memory_and_errors_are_not_kept(server, stand_ins):
    """The speech cache behind the proxy: an error is asked again, a success is kept, and
    requests for a text that is being fetched share that one upstream request."""
    audio = b"m" * 800
    answers = [(503, b"busy"), (200, audio, MPEG)]
    stand_ins.routes["tts"] = lambda r: answers.pop(0) if len(answers) > 1 else answers[0]
    y = server()
    seen = []
    for _ in range(3):
        status, _, body = tts_request(y, "text=" + quote_plus("وقفت الأغنية يا دابيل."))
        seen.append((status, body == audio))
        time.sleep(0.05)
    assert seen == [(502, False), (200, True), (200, True)]
    assert len(asked_for(stand_ins.take(), "وقفت الأغنية يا دابيل.")) == 2, \
        "the error was asked again, the success kept"

    def slow(r):
        time.sleep(0.5)
        return (200, audio, MPEG)

    stand_ins.routes["tts"] = slow
    results = []
    # Not a fixed sentence, so the fetching ahead cannot have asked for it already.
    reply = "الجو حلو النهارده يا دابيل، اخرج اتمشى شوية."
    threads = [threading.Thread(target=lambda: results.append(
        tts_request(y, "text=" + quote_plus(reply)))) for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert [(s, b == audio) for s, _, b in results] == [(200, True)] * 4
    assert len(asked_for(stand_ins.take(), reply)) == 1, "one upstream request for the four"


# A fixed sentence (the music stop's reply) and a chat reply, which holds the user's subject.
FIXED = "وقفت الأغنية يا دابيل."
CHAT_REPLY = "القمر بيبعد عن الأرض حوالي 4 سنتي في السنة يا دابيل."


def test_fixed_sentences_outlive_a_restart_and_chat_replies_never_reach_the_disk(
        server, stand_ins, target, tmp_path):
    audio = b"f" * 900
    stand_ins.routes["tts"] = lambda r: (200, audio, MPEG)
    data_dir = None if target == "windows" else tmp_path / "data"
    if data_dir:
        data_dir.mkdir()
    y = server(data_dir=data_dir)
    for text in (FIXED, CHAT_REPLY):
        assert tts_request(y, "text=" + quote_plus(text))[::2] == (200, audio)
    cache_file = y.yaro_folder() / "speech_cache.bin"
    y.stop()  # killed, maybe while it fetches ahead: the file is replaced whole or not at all

    y = server(data_dir=data_dir)
    stand_ins.take()
    assert tts_request(y, "text=" + quote_plus(FIXED))[::2] == (200, audio)
    assert asked_for(stand_ins.take(), FIXED) == [], "served from disk"
    assert tts_request(y, "text=" + quote_plus(CHAT_REPLY))[::2] == (200, audio)
    assert len(asked_for(stand_ins.take(), CHAT_REPLY)) == 1, "a chat reply is asked again"
    kept = cache_file.read_bytes()
    assert kept.startswith(b"YAROTTS\n") and FIXED.encode() in kept
    assert CHAT_REPLY.encode() not in kept
    y.stop()

    # Another program's file in its place: ignored and replaced, and the voice asked again.
    cache_file.write_bytes(b"<html>" + b"x" * 2000)
    y = server(data_dir=data_dir)
    stand_ins.take()
    assert tts_request(y, "text=" + quote_plus(FIXED))[::2] == (200, audio)
    assert len(asked_for(stand_ins.take(), FIXED)) == 1
    assert cache_file.read_bytes().startswith(b"YAROTTS\n")
    assert any("speech cache: " in line and "set aside: not a speech cache" in line
               for line in y.own_log_lines()), y.own_log_lines()
