"""Pause, resume, next and previous through /api/ask of the real binary: the page's "player"
member decides whether the player's words count; next and previous walk the last music search,
with a recording stand-in in place of the video site."""
import json

import pytest

from test_music_weather import THUMBS, Answer, VideoSite, q, results_page, video_json

PAUSED = "وقفتلك الأغنية شوية."
RESUMED = "كمّلتلك الأغنية."
QUEUE_END = "مفيش أغاني تانية في القايمة."
STOPPED = "وقفت الأغنية يا دابيل."
FAILED = ("مش قادر أوصل للمخ دلوقتي يا دابيل، بس الأوامر شغالة عادي. "
          "جرّب تسألني تاني بعد شوية.")
SIX = [("%sxxxxxxxxxx" % c, "أغنية " + c, "3:0" + str(i)) for i, c in enumerate("abcdef")]


@pytest.fixture
def site():
    s = VideoSite()
    s.page = Answer(200, results_page(SIX))
    yield s
    s.close()


@pytest.fixture
def server(site, start_yaro):
    # The text service is a closed port: chat turns end in the failure sentence at once.
    return start_yaro(env={"YARO_VIDEO_SITE": site.origin, "YARO_THUMBNAIL_SITE": THUMBS,
                           "YARO_TEXT_SERVICE": "http://127.0.0.1:9", "GEMINI_API_KEY": "",
                           "DBUS_SESSION_BUS_ADDRESS": ""})


def ask(server, text, player=None):
    body = {"text": text}
    if player is not None:
        body["player"] = player
    status, _, data = server.request("POST", "/api/ask", body)
    assert status == 200
    return json.loads(data)


def played(i):
    vid, title, duration = SIX[i]
    return {"say": "بشغّل " + title + ".", "video": dict(video_json(vid, title, duration)),
            "chips": [t for _, t, _ in SIX[:3]]}


# [utterance, player member, reply]; None leaves the member out.
PLAYER_WORDS = [
    ("وقف الأغنية شوية", "playing", {"say": PAUSED, "state": "done", "player": "pause"}),
    ("وقف الأغنية شوية", None, {"say": STOPPED, "state": "done", "stop": True}),
    ("وقف مؤقت", "paused", {"say": PAUSED, "state": "done", "player": "pause"}),
    ("وقف مؤقت", None, {"say": FAILED, "state": "done"}),
    ("pause", "playing", {"say": PAUSED, "state": "done", "player": "pause"}),
    ("pause", None, {"say": FAILED, "state": "done"}),
    ("pause", "stopped", {"say": FAILED, "state": "done"}),  # not a player state
    ("pause", 1, {"say": FAILED, "state": "done"}),  # a wrong type is no player, the text counts
    ("كمل الأغنية", "paused", {"say": RESUMED, "state": "done", "player": "resume"}),
    ("كمل", "paused", {"say": RESUMED, "state": "done", "player": "resume"}),
    ("كمل", None, {"say": FAILED, "state": "done"}),
    ("Resume", "playing", {"say": RESUMED, "state": "done", "player": "resume"}),
    ("اللي بعدها", "playing", {"say": QUEUE_END, "state": "done"}),  # no search yet
    ("next", None, {"say": FAILED, "state": "done"}),
    ("previous", "paused", {"say": QUEUE_END, "state": "done"}),
    ("اللي قبلها", None, {"say": FAILED, "state": "done"}),
    ("الأغنية اللي بعدها", None, played(0)),  # a music request, as before
    ("وقف الأغنية", "playing", {"say": STOPPED, "state": "done", "stop": True}),
]


def test_player_words_count_only_with_the_player_member(server, site):
    for text, player, want in PLAYER_WORDS:
        assert ask(server, text, player) == want, (text, player)
    # only the music request searched
    assert [s.query for s in site.take("/results")] == [
        "hl=ar&gl=EG&search_query=" + q("الاغنيه اللي بعدها")]


def test_next_and_previous_walk_the_last_search_and_stop_at_its_ends(server, site):
    site.oembed = {SIX[2][0]: Answer(401)}  # the third may not be embedded
    assert ask(server, "شغل أغنية البحر") == played(0)
    site.take()
    steps = [
        # [utterance, player, index played or None for the end, ids probed]
        ("اللي قبلها", "playing", None, set()),
        ("اللي بعدها", "playing", 1, {1, 2, 3, 4}),
        ("next", "paused", 3, {2, 3, 4, 5}),  # the third is passed over
        ("next", "playing", 4, {4, 5}),
        ("الأغنية اللي بعدها", "playing", 5, {5}),
        ("next", "playing", None, set()),
        ("previous", "playing", 4, {4, 3, 2, 1}),
    ]
    for text, player, index, probed in steps:
        want = played(index) if index is not None else {"say": QUEUE_END, "state": "done"}
        assert ask(server, text, player) == want, text
        assert set(site.probed()) == {SIX[i][0] for i in probed}, text
        assert site.take("/results") == [], "stepping never searches"
    # a new search starts a new list
    site.page = Answer(200, results_page(SIX[3:]))
    assert ask(server, "شغل أغنية الموج")["video"]["id"] == SIX[3][0]
    assert ask(server, "next", "playing")["video"]["id"] == SIX[4][0]
    assert ask(server, "previous", "playing")["video"]["id"] == SIX[3][0]
    assert ask(server, "previous", "playing") == {"say": QUEUE_END, "state": "done"}
