"""Follow-up questions through the real binary: the recent exchanges of the chat as the
stand-ins of Gemini and the free text service receive them, and the phrases that clear them."""
import json
from urllib.parse import unquote

import pytest

from test_conversation_voice import chat_answer, gemini_answer
from test_conversation_voice import server, stand_ins  # noqa: F401  (the fixtures)

FIRST = "مين اللي اخرج فيلم الارهاب والكباب؟"
FIRST_ANSWER = "شريف عرفة يا دابيل."
SECOND = "وهو اتولد امتى؟"
SECOND_ANSWER = "اتولد سنة ١٩٥٣."
CLEARED = "تمام، بدأنا من جديد."


def prompt_of(rec):
    """The plain request's prompt: its one path segment, unescaped."""
    return unquote(rec.path[1:], encoding="utf-8", errors="strict")


def gemini_turns(rec):
    return [(t["role"], t["parts"][0]["text"]) for t in rec.json()["contents"]]


def chat_turns(rec):
    return [(m["role"], m["content"]) for m in rec.json()["messages"][1:]]


def test_the_follow_up_reaches_every_service_after_the_first_exchange(server, stand_ins):
    answers = {"gemini": FIRST_ANSWER}
    stand_ins.routes["gemini"] = lambda r: (
        (404, b"") if r.path == "/v1beta/models" else
        (200, gemini_answer(answers["gemini"])) if answers["gemini"] else (500, b"{}"))
    stand_ins.routes["text"] = lambda r: (
        (500, b"") if r.path == "/openai" else (200, SECOND_ANSWER.encode()))
    y = server(GEMINI_API_KEY="test-key")
    assert y.ask(FIRST) == {"say": FIRST_ANSWER, "state": "done"}
    [generate] = [r for r in stand_ins.take() if r.path.endswith(":generateContent")]
    assert gemini_turns(generate) == [("user", FIRST)]

    # Gemini and the chat request fail: the question walks the whole chain with the exchange.
    answers["gemini"] = None
    assert y.ask(SECOND) == {"say": SECOND_ANSWER, "state": "done"}
    log = stand_ins.take()
    generates = [r for r in log if r.path.endswith(":generateContent")]
    assert len(generates) == 3  # the default models, one after another
    for g in generates:
        assert gemini_turns(g) == [("user", FIRST), ("model", FIRST_ANSWER), ("user", SECOND)]
    [chat] = [r for r in log if r.path == "/openai"]
    assert chat_turns(chat) == [("user", FIRST), ("assistant", FIRST_ANSWER), ("user", SECOND)]
    assert chat.json()["messages"][0]["role"] == "system"
    [plain] = [r for r in log if r.service == "text" and r.path != "/openai"]
    assert prompt_of(plain) == "دابيل: %s\nيارو: %s\nدابيل: %s" % (FIRST, FIRST_ANSWER, SECOND)
    assert plain.query.startswith("model=openai&system=")


@pytest.mark.parametrize("phrase", ["انسى اللي فات", "ابدأ من جديد", "New conversation"])
def test_the_clear_phrases_start_a_new_chat(server, stand_ins, phrase):
    stand_ins.routes["text"] = lambda r: (200, chat_answer("تمام"))
    y = server()
    assert y.ask(FIRST)["say"] == "تمام"
    assert y.ask(SECOND)["say"] == "تمام"
    assert chat_turns(stand_ins.take()[-1])[0] == ("user", FIRST)
    assert y.ask(phrase) == {"say": CLEARED, "state": "done"}
    assert stand_ins.take() == []
    assert y.ask(SECOND)["say"] == "تمام"
    [chat] = stand_ins.take()
    assert chat_turns(chat) == [("user", SECOND)]


def test_the_chat_never_reaches_the_disk(server, stand_ins):
    stand_ins.routes["text"] = lambda r: (200, chat_answer(FIRST_ANSWER))
    y = server()
    y.ask(FIRST)
    y.ask(SECOND)
    for path in y.data_dir.rglob("*"):
        if path.is_file():
            data = path.read_bytes()
            assert FIRST.encode() not in data and FIRST_ANSWER.encode() not in data, path
