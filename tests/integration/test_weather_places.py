"""The weather for a named place and the next two days through the real binary, with recording
stand-ins in place of the forecast and geocoding services."""
import json
from urllib.parse import quote_plus

import pytest

from test_music_weather import (FORECAST_QUERY, SAMPLE_WEATHER, WEATHER_FAILED_ASK, Answer,
                                StandIn, get_json)

THREE_DAYS = json.dumps({
    "current": {"time": "2026-07-01T12:00", "temperature_2m": 31.4, "weather_code": 0},
    "daily": {"time": ["2026-07-01", "2026-07-02", "2026-07-03"], "weather_code": [0, 3, 61],
              "temperature_2m_max": [38.6, 36.5, -0.5], "temperature_2m_min": [24.5, 22.4, -2.7]},
}).encode()
DAILY = "&current=temperature_2m,weather_code&daily=weather_code,temperature_2m_max,temperature_2m_min"
PARIS = json.dumps({"results": [{"id": 2988507, "name": "باريس", "latitude": 48.85341,
                                 "longitude": 2.3488, "timezone": "Europe/Paris",
                                 "country": "فرنسا"}], "generationtime_ms": 0.5},
                   ensure_ascii=False).encode()
TODAY_SAMPLE = "دلوقتي في إسكندرية الحرارة 25 درجة، والجو صحو شوية، والنهاردة من 19 لـ 28 درجة."


def three_day_query(lat, lon, zone="Africa%2FCairo"):
    return "latitude=%s&longitude=%s%s&timezone=%s&forecast_days=3" % (lat, lon, DAILY, zone)


def search_query(name):
    return "name=%s&count=1&language=ar&format=json" % quote_plus(name.encode(), safe="-_.~")


@pytest.fixture
def forecast():
    s = StandIn()
    # The home forecast keeps its one-day request; places ask for three days.
    s.route = lambda seen: Answer(200, THREE_DAYS if "forecast_days=3" in seen.query
                                  else SAMPLE_WEATHER)
    yield s
    s.close()


@pytest.fixture
def geocoding():
    s = StandIn()
    s.route = lambda seen: Answer(200, PARIS)
    yield s
    s.close()


@pytest.fixture
def server(forecast, geocoding, start_yaro):
    return start_yaro(env={"YARO_WEATHER_API": forecast.origin,
                           "YARO_GEOCODING_API": geocoding.origin + "/"})


def queries(stand_in):
    return [(s.method, s.path, s.query) for s in stand_in.take()]


@pytest.mark.parametrize("utterance, say, query", [
    ("الجو في اسوان بكره", "بكرة في أسوان هيبقى غايم، من 22 لـ 37 درجة.",
     three_day_query("24.0889", "32.8998")),
    ("weather in Luxor tomorrow", "بكرة في الأقصر هيبقى غايم، من 22 لـ 37 درجة.",
     three_day_query("25.6872", "32.6396")),
    ("الجو عامل ايه في القاهرة؟",
     "دلوقتي في القاهرة الحرارة 31 درجة، والجو صافي، والنهاردة من 25 لـ 39 درجة.",
     three_day_query("30.0444", "31.2357")),
    ("الطقس بعد بكرة", "بعد بكرة في إسكندرية هتمطر، من -3 لـ -1 درجة.",
     three_day_query("31.2001", "29.9187")),
    # Near misses: the home forecast of today, its request and sentence as they always were.
    ("الجو عامل ايه النهارده؟", TODAY_SAMPLE, FORECAST_QUERY),
    ("الجو فيه شبورة؟", TODAY_SAMPLE, FORECAST_QUERY),
    ("weather inside", TODAY_SAMPLE, FORECAST_QUERY),
], ids=["aswan-tomorrow", "luxor-english", "cairo-today", "home-after", "today",
        "fih-is-no-place", "inside-is-no-in"])
def test_places_of_the_table(server, forecast, geocoding, utterance, say, query):
    assert server.ask(utterance) == {"say": say, "state": "done"}
    assert queries(forecast) == [("GET", "/v1/forecast", query)]
    assert geocoding.take() == []


def test_other_places_through_the_geocoding_service(server, forecast, geocoding):
    reply = server.ask("الجو في باريس بكرة")
    assert reply == {"say": "بكرة في باريس هيبقى غايم، من 22 لـ 37 درجة.", "state": "done"}
    assert queries(geocoding) == [("GET", "/v1/search", search_query("باريس"))]
    assert queries(forecast) == [
        ("GET", "/v1/forecast", three_day_query("48.8534", "2.3488", "Europe%2FParis"))]
    # Within ten minutes the place and its forecast are kept, for any of its days; the home
    # forecast of today is never kept.
    assert server.ask("الجو في باريس بعد بكره")["say"] == (
        "بعد بكرة في باريس هتمطر، من -3 لـ -1 درجة.")
    assert server.ask("الجو في اسوان")["say"].startswith("دلوقتي في أسوان الحرارة 31")
    assert server.ask("الجو في أسوان بكرة")["say"].startswith("بكرة في أسوان")
    assert geocoding.take() == []
    assert len(forecast.take()) == 1
    server.ask("الجو")
    server.ask("الجو")
    assert [s.query for s in forecast.take()] == [FORECAST_QUERY] * 2


@pytest.mark.parametrize("answer, say", [
    (Answer(200, b'{"generationtime_ms":0.3}'), "مش عارف مكان اسمه مدينة أطلانتس يا دابيل."),
    (Answer(200, b'{"results":[]}'), "مش عارف مكان اسمه مدينة أطلانتس يا دابيل."),
    (Answer(400, b'{"error":true,"reason":"bad"}'), WEATHER_FAILED_ASK),
    (Answer(500, PARIS), WEATHER_FAILED_ASK),
    (Answer(mode="reset"), WEATHER_FAILED_ASK),
], ids=["no-results", "empty-results", "error-object", "error-status", "reset"])
def test_places_the_service_does_not_find(server, forecast, geocoding, answer, say):
    geocoding.route = lambda seen: answer
    assert server.ask("الجو في مدينة أطلانتس؟") == {"say": say, "state": "done"}
    assert {s.query for s in geocoding.take()} == {search_query("مدينة أطلانتس")}
    assert forecast.take() == []


@pytest.mark.parametrize("answer", [
    Answer(500, THREE_DAYS), Answer(200, b"{not json"), Answer(mode="reset"),
    Answer(200, b'{"current":{"temperature_2m":3},"daily":{"weather_code":[1],'
                b'"temperature_2m_max":[4],"temperature_2m_min":[2]}}'),
], ids=["error-status", "invalid", "reset", "one-day-only"])
def test_forecast_failures_for_a_place(server, forecast, answer):
    forecast.route = lambda seen: answer
    assert server.ask("weather in Aswan tomorrow") == {"say": WEATHER_FAILED_ASK, "state": "done"}
    # A failure is not kept: the next question asks again.
    forecast.route = lambda seen: Answer(200, THREE_DAYS)
    assert server.ask("weather in Aswan tomorrow")["say"] == (
        "بكرة في أسوان هيبقى غايم، من 22 لـ 37 درجة.")
