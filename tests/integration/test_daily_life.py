"""Prayer times, the Hijri date, the time abroad, the home place and sums asked through
/api/ask of the real binary. Expected figures come from independent sources read around each
ask: the adhan package (node, tests/reference) for prayer times, node's ICU for the Umm
al-Qura date, Python's zoneinfo (the system's tz database) for the time abroad."""
import datetime
import json
import re
import subprocess
from pathlib import Path
from zoneinfo import ZoneInfo

import pytest

REFERENCE = Path(__file__).resolve().parent.parent / "reference"
CAIRO = ZoneInfo("Africa/Cairo")
MANSOURA = (31.0409, 31.3785)
HIJRI_MONTHS = ["محرم", "صفر", "ربيع الأول", "ربيع الآخر", "جمادى الأولى", "جمادى الآخرة", "رجب",
                "شعبان", "رمضان", "شوال", "ذو القعدة", "ذو الحجة"]


def node(script, stdin=""):
    done = subprocess.run(["node", "--input-type=module", "-e", script], input=stdin, text=True,
                          capture_output=True, cwd=REFERENCE, check=True)
    return done.stdout


@pytest.fixture(scope="module")
def adhan_ready():
    subprocess.run(["npm", "ci", "--no-audit", "--no-fund", "--loglevel=error"], cwd=REFERENCE,
                   check=True)


def adhan_day(lat, lon, day):
    """adhan's six times for a civil day, as Cairo wall-clock (hour, minute) pairs."""
    out = subprocess.run(["node", "prayer_times.mjs"], input="%s %s %d %d %d\n" % (
        lat, lon, day.year, day.month, day.day), text=True, capture_output=True, cwd=REFERENCE,
        check=True).stdout.split()
    times = [datetime.datetime.fromtimestamp(int(ms) / 1000, CAIRO) for ms in out]
    return [(t.hour, t.minute) for t in times]


def spoken_clock(hour, minute):
    """The reply's «4 و37 دقيقة» form of a clock reading, without the part of the day."""
    h = hour % 12 or 12
    if minute == 0:
        return str(h)
    if minute == 15:
        return "%d وربع" % h
    if minute == 30:
        return "%d ونص" % h
    if minute == 45:
        return "%d إلا ربع" % ((hour + 1) % 12 or 12)
    if minute == 1:
        return "%d ودقيقة" % h
    if minute == 2:
        return "%d ودقيقتين" % h
    return "%d و%d %s" % (h, minute, "دقايق" if minute <= 10 else "دقيقة")


# The part of the day each hour is said with, from the first hour of each part.
DAY_PARTS = {0: "بالليل", 3: "الفجر", 5: "الصبح", 12: "الضهر", 15: "العصر", 17: "المسا",
             20: "بالليل"}


def part(hour):
    return DAY_PARTS[max(h for h in DAY_PARTS if h <= hour)]


def clock_with_part(hour, minute):
    """The 12-hour clock with its part of the day; «إلا ربع» takes the next hour's part."""
    return "%s %s" % (spoken_clock(hour, minute), part((hour + 1) % 24 if minute == 45 else hour))


def cairo_today():
    return datetime.datetime.now(CAIRO).date()


def test_fajr_in_a_named_place_matches_adhan(yaro, adhan_ready):
    before = cairo_today()
    say = yaro.ask("الفجر الساعه كام في المنصوره")["say"]
    after = cairo_today()
    expected = set()
    for day in {before, after}:
        hour, minute = adhan_day(*MANSOURA, day)[0]
        expected.add("الفجر النهارده في المنصورة الساعة %s." % clock_with_part(hour, minute))
    assert say in expected


def test_the_days_list_for_the_home_place(yaro, adhan_ready):
    before = cairo_today()
    say = yaro.ask("مواعيد الصلاة")["say"]
    after = cairo_today()
    expected = set()
    for day in {before, after}:
        t = adhan_day(31.2001, 29.9187, day)
        short = ["%d" % (h % 12 or 12) if m == 0 else "%d و%d" % (h % 12 or 12, m)
                 for h, m in (t[0], t[2], t[3], t[4], t[5])]
        expected.add("مواعيد الصلاة النهارده في إسكندرية: الفجر %s، الضهر %s، العصر %s، "
                     "المغرب %s، العشا %s." % tuple(short))
    assert say in expected


def test_home_place_by_voice_survives_a_restart(start_yaro):
    first = start_yaro()
    assert first.ask("انا ساكن في طنطا")["say"] == "تمام، هعتبر إنك في طنطا."
    kept = json.loads((first.yaro_folder() / "home_place.json").read_text(encoding="utf-8"))
    assert kept["name"] == "طنطا" and kept["timeZone"] == "Africa/Cairo"
    first.stop()
    again = start_yaro(data_dir=None if first.wine else first.data_dir)
    assert again.ask("مواعيد الصلاه")["say"].startswith("مواعيد الصلاة النهارده في طنطا: ")


def test_setting_names_the_home_place(start_yaro):
    y = start_yaro(env={"YARO_HOME_PLACE": "Aswan"})
    assert y.ask("مواعيد الصلاه")["say"].startswith("مواعيد الصلاة النهارده في أسوان: ")


def test_hijri_date_matches_icu(yaro):
    script = ("const f = new Intl.DateTimeFormat('en-u-ca-islamic-umalqura', {day: 'numeric', "
              "month: 'numeric', year: 'numeric'});"
              "const p = Object.fromEntries(f.formatToParts(new Date(process.argv[1] + "
              "'T12:00:00Z')).map(x => [x.type, x.value]));"
              "console.log(p.day, p.month, p.year.split(' ')[0]);")
    before = datetime.date.today()
    say = yaro.ask("النهارده كام هجري")["say"]
    after = datetime.date.today()
    expected = set()
    for day in {before, after}:
        out = subprocess.run(["node", "-e", script, day.isoformat()], text=True,
                             capture_output=True, check=True).stdout.split()
        d, m, y = (int(x) for x in out)
        expected.add("النهارده %d %s %d." % (d, HIJRI_MONTHS[m - 1], y))
    assert say in expected


def test_ramadan_is_counted_in_days(yaro):
    say = yaro.ask("رمضان امتى")["say"]
    assert re.fullmatch(r"(فاضل (يوم|يومين|\d+ أيام|\d+ يوم) على رمضان، أوله حوالي يوم \S+ \d+ \S+\.)"
                        r"|(النهارده \d+ رمضان، (فاضل .+|وده آخر يوم فيه)\.)", say), say


@pytest.mark.parametrize("utterance, place, zone", [
    ("الساعه كام في السعوديه", "الرياض", "Asia/Riyadh"),
    ("what time is it in London", "لندن", "Europe/London"),
    ("الساعه كام في نيويورك", "نيويورك", "America/New_York"),
])
def test_time_abroad_follows_the_zone_database(yaro, utterance, place, zone):
    before = datetime.datetime.now(datetime.timezone.utc)
    say = yaro.ask(utterance)["say"]
    after = datetime.datetime.now(datetime.timezone.utc)
    expected = set()
    for moment in {before.replace(second=0, microsecond=0), after.replace(second=0, microsecond=0)}:
        there = moment.astimezone(ZoneInfo(zone))
        ours = moment.astimezone(CAIRO)
        gap = int((there.utcoffset() - ours.utcoffset()).total_seconds() // 60)
        head = "الساعة دلوقتي في %s %s" % (place, clock_with_part(there.hour, there.minute))
        if gap == 0:
            expected.add(head + "، زي عندنا بالظبط.")
            continue
        hours, minutes = divmod(abs(gap), 60)
        words = {1: "ساعة", 2: "ساعتين"}.get(hours) or "%d %s" % (
            hours, "ساعات" if hours <= 10 else "ساعة")
        if minutes:
            words += " و%d دقيقة" % minutes
        expected.add(head + ("، يعني قبلنا ب" if gap > 0 else "، يعني ورانا ب") + words + ".")
    assert say in expected


@pytest.mark.parametrize("utterance, say", [
    ("احسب 15 في 23", "15 في 23 بـ 345."),
    ("كام 20% من 350", "20% من 350 بـ 70."),
    ("ميه وخمسين على 3", "150 على 3 بـ 50."),
    ("2 اس 10", "2 أس 10 بـ 1024."),
    ("جذر 144", "جذر 144 بـ 12."),
    ("what is 12 times 7", "12 في 7 بـ 84."),
    ("5 على صفر", "مينفعش أقسم على صفر."),
    ("2 اس 64", "الرقم كبير أوي يا دابيل."),
])
def test_sums(yaro, utterance, say):
    assert yaro.ask(utterance)["say"] == say


def test_huge_sums_are_refused_whole(yaro):
    too_long = "العملية دي طويلة أوي يا دابيل، قولها حتة حتة."
    # 10,000 terms, within the ask's 64 KB body.
    assert yaro.ask("1" + "+1" * 9999)["say"] == too_long
    assert yaro.ask("(" * 1000 + "1" + ")" * 1000)["say"] == too_long
