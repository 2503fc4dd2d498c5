"""The desktop actions of the Linux build, end to end through the real binary. The desktop's
programs are argument recorders in a folder that is the server's whole PATH, so nothing on the
machine running the tests is opened, locked, muted or powered off."""
import json
import os
import shutil
import stat
from pathlib import Path

import pytest

from conftest import wait_for

SHUTDOWN_TIMER = ["--user", "--on-active=5", "--timer-property=AccuracySec=100ms", "systemctl"]
WP = "@DEFAULT_AUDIO_SINK@"
PA = "@DEFAULT_SINK@"
SAVED = {"say": "خدت سكرين شوت وحفظتها في مجلد الصور.", "state": "done"}
NOT_SAVED = {"say": "مش قادر آخد سكرين شوت.", "state": "done"}
SEARCH = ("https://www.google.com/search?q=%D9%85%D8%B7%D8%A7%D8%B9%D9%85+%D9%81%D9%8A+"
          "%D8%A7%D8%B3%D9%83%D9%86%D8%AF%D8%B1%D9%8A%D9%87")


@pytest.fixture(autouse=True)
def linux_only(target):
    if target == "windows":
        pytest.skip("the Linux desktop's programs")


class Desk:
    """A server whose desktop tools are recorders, with private home and data folders."""

    def __init__(self, start_yaro, fake_tools, tmp_path, yaro_bin):
        self.start_yaro = start_yaro
        self.tools = fake_tools
        self.tmp = tmp_path
        self.bin_dir = yaro_bin.parent
        self.data_home = tmp_path / "data-home" / "applications"
        self.data_dir = tmp_path / "data-dir" / "applications"
        self.home = tmp_path / "home"
        for folder in (self.data_home, self.data_dir, self.home):
            folder.mkdir(parents=True, exist_ok=True)

    def start(self, tools=(), **env):
        for tool in tools:
            self.tools.add(tool)
        settings = dict(self.tools.env(), HOME=str(self.home),
                        XDG_DATA_HOME=str(self.data_home.parent),
                        XDG_DATA_DIRS=str(self.data_dir.parent))
        settings.update(env)
        self.y = self.start_yaro(env=settings)
        return self.y

    def add_screenshot(self, name):
        shutil.copy(self.bin_dir / "yaro_fake_screenshot", self.tools.folder / name)

    def remove(self, tool):
        (self.tools.folder / tool).unlink()

    def script(self, name, text):
        """A stand-in that has to answer: a fixed shell script (its interpreter by full path)."""
        path = self.tools.folder / name
        path.write_text("#!/bin/sh\n" + text)
        path.chmod(path.stat().st_mode | stat.S_IXUSR)

    def calls(self, tool, count=1):
        """The argument lists `tool` was started with, once there are `count` of them (the
        programs that are not waited for record a moment later)."""
        wait_for(lambda: len(self.tools.calls(tool)) >= count)
        return self.tools.calls(tool)

    def say(self, text):
        return self.y.ask(text)["say"]


@pytest.fixture
def desk(start_yaro, fake_tools, tmp_path, yaro_bin):
    return Desk(start_yaro, fake_tools, tmp_path, yaro_bin)


def confirm(y, text):
    pending = y.ask(text)["pending"]
    status, _, body = y.request("POST", "/api/confirm", {"id": pending, "yes": True})
    assert status == 200
    return json.loads(body)["say"]


def entry(name, extra=""):
    return "[Desktop Entry]\nType=Application\nName=%s\nExec=true\n%s" % (name, extra)


def test_every_command_starts_its_program(desk):
    y = desk.start(("xdg-open", "loginctl", "xdg-screensaver", "wpctl", "pactl", "systemd-run",
                    "setsid"))
    assert y.ask("اكتم الصوت") == {"say": "كتمت الصوت.", "state": "done"}
    assert desk.calls("wpctl") == [["set-mute", WP, "1"]]
    assert desk.say("ارفع الصوت") == "عليت الصوت."
    assert desk.calls("wpctl", 2)[1] == ["set-volume", "-l", "1.0", WP, "2%+"]
    assert desk.say("وطي الصوت") == "وطيت الصوت."
    assert desk.calls("wpctl", 3)[2] == ["set-volume", "-l", "1.0", WP, "2%-"]
    assert desk.say("رجع الصوت") == "رجعت الصوت."
    assert desk.calls("wpctl", 4)[3] == ["set-mute", WP, "0"]
    # Waited for: recorded by the time the answer comes.
    assert desk.say("اقفل الشاشة") == "قفلت الشاشة."
    assert desk.tools.calls("loginctl") == [["lock-session"]]

    assert y.ask("افتح يوتيوب") == {"say": "فتحتلك الموقع يا دابيل.", "state": "done",
                                     "open": "https://www.youtube.com"}
    assert desk.calls("xdg-open") == [["https://www.youtube.com"]]
    assert y.ask("ابحث عن مطاعم في إسكندرية")["open"] == SEARCH
    assert desk.calls("xdg-open", 2)[1] == [SEARCH]
    assert desk.say("افتح التحميلات") == "فتحتلك المجلد."
    assert desk.calls("xdg-open", 3)[2] == [str(y.user_dir / "Downloads")]

    assert confirm(y, "اطفي الكمبيوتر") == "تمام، الجهاز هيقفل بعد 5 ثواني."
    assert desk.tools.calls("systemd-run") == [SHUTDOWN_TIMER + ["poweroff"]]
    assert confirm(y, "ريستارت") == "تمام، الجهاز هيعمل ريستارت بعد 5 ثواني."
    assert desk.tools.calls("systemd-run")[1] == SHUTDOWN_TIMER + ["reboot"]

    # No fallback was needed.
    for tool in ("pactl", "xdg-screensaver", "setsid"):
        assert desk.tools.calls(tool) == []


def test_fallbacks_when_programs_are_missing_or_fail(desk):
    # wpctl is not installed; every installed stand-in exits with status 1.
    y = desk.start(("pactl", "loginctl", "xdg-screensaver", "systemd-run", "setsid"),
                   YARO_FAKE_STATUS="1")
    assert desk.say("اكتم الصوت") == "كتمت الصوت."
    assert desk.say("علي الصوت") == "عليت الصوت."
    assert desk.say("اخفض الصوت") == "وطيت الصوت."
    assert sorted(desk.calls("pactl", 3)) == sorted([["set-sink-mute", PA, "1"],
                                                     ["set-sink-volume", PA, "+2%"],
                                                     ["set-sink-volume", PA, "-2%"]])
    assert desk.say("lock") == "قفلت الشاشة."
    assert desk.tools.calls("loginctl") == [["lock-session"]]
    assert desk.calls("xdg-screensaver") == [["lock"]]
    assert confirm(y, "اغلق الجهاز") == "تمام، الجهاز هيقفل بعد 5 ثواني."
    assert desk.calls("setsid") == [["sh", "-c", "sleep 5; exec systemctl poweroff"]]
    assert confirm(y, "restart") == "تمام، الجهاز هيعمل ريستارت بعد 5 ثواني."
    assert desk.calls("setsid", 2)[1] == ["sh", "-c", "sleep 5; exec systemctl reboot"]
    assert len(desk.tools.calls("systemd-run")) == 2


def test_screenshot_is_done_only_when_the_file_is_saved(desk):
    y = desk.start()
    pictures = y.user_dir / "Pictures"
    # No screenshot program at all.
    assert y.ask("خد لقطة للشاشة") == NOT_SAVED
    # A program that saves nothing.
    desk.tools.add("gnome-screenshot")
    assert y.ask("سكرين شوت") == NOT_SAVED
    (call,) = desk.tools.calls("gnome-screenshot")
    assert call[0] == "-f" and Path(call[1]).parent == pictures
    assert list(pictures.iterdir()) == []
    # One that does: its file is the screenshot.
    desk.remove("gnome-screenshot")
    desk.add_screenshot("spectacle")
    assert y.ask("screenshot") == SAVED
    (call,) = desk.tools.calls("spectacle")
    assert call[:3] == ["-b", "-n", "-o"]
    saved = Path(call[3])
    assert saved.parent == pictures and saved.name.startswith("Yaro-")
    assert saved.suffix == ".png" and len(saved.name) in (len("Yaro-20250102-030405.png"),
                                                          len("Yaro-20250102-030405-2.png"))
    assert saved.read_bytes().startswith(b"\x89PNG")
    # The first installed program is the one used.
    desk.add_screenshot("gnome-screenshot")
    assert y.ask("screenshot") == SAVED
    assert len(desk.tools.calls("spectacle")) == 1
    assert len(desk.tools.calls("gnome-screenshot")) == 2
    assert len(list(pictures.iterdir())) == 2


def test_a_found_file_reaches_xdg_open_as_one_argument(desk):
    y = desk.start(("xdg-open",))
    name = "quarterly \"Q3\" $(touch pwned); rm -rf ~ & 'x' | `id` *\nnext.txt"
    found = y.user_dir / "Documents" / name
    found.parent.mkdir(parents=True)
    found.write_text("x")
    assert desk.say("افتح ملف quarterly") == "فتحتلك الملف."
    assert desk.calls("xdg-open") == [[str(found)]]
    assert desk.say("افتح ملف nothing like it") == "مش لاقي ملف بالاسم ده يا دابيل."
    assert not (desk.tools.folder / "pwned").exists() and not Path("pwned").exists()


def test_the_launcher_tries_its_places_in_order(desk):
    (desk.data_dir / "org.example.Calculator.desktop").write_text(entry("Calculator"))
    (desk.data_dir / "vlc.desktop").write_text(entry("VLC media player"))
    (desk.data_home / "org.videolan.vlc-own.desktop").write_text(entry("VLC (own)"))
    (desk.data_home / "old-calc.desktop").write_text(entry("Calc", "Hidden=true\n"))
    y = desk.start(("gtk-launch",))
    calc = "فتحتلك الحاسبة يا دابيل."

    # A desktop entry, hidden ones passed over.
    assert desk.say("افتح الآلة الحاسبة") == calc
    assert desk.calls("gtk-launch") == [["org.example.Calculator.desktop"]]
    # The user's entries before the system's.
    assert desk.say("شغل المشغل") == "فتحتلك VLC يا دابيل."
    assert desk.calls("gtk-launch", 2)[1] == ["org.videolan.vlc-own.desktop"]
    # A known program's counterpart comes before the entries.
    desk.tools.add("kcalc")
    assert desk.say("افتح الحاسبة") == calc
    assert desk.calls("kcalc") == [[]]
    desk.remove("kcalc")
    # GIO's launcher by path when GTK's is missing.
    desk.remove("gtk-launch")
    desk.tools.add("gio")
    assert desk.say("افتح calculator") == "فتحتلك Calculator يا دابيل."
    assert desk.calls("gio") == [["launch", str(desk.data_dir / "org.example.Calculator.desktop")]]
    # Nothing found: the program's own name along PATH.
    desk.remove("gio")
    desk.tools.add("calc")
    assert desk.say("افتح الحاسبة") == "حاولت أفتح الحاسبة، لو مفتحش يبقى مش متسطب على الجهاز."
    assert desk.calls("calc") == [[]]

    # Schemes: the settings, and the rest to their handlers.
    desk.tools.add("systemsettings")
    desk.tools.add("xdg-open")
    assert desk.say("افتح الإعدادات") == "فتحتلك الإعدادات يا دابيل."
    assert desk.calls("systemsettings") == [[]]
    desk.tools.add("gnome-control-center")
    assert desk.say("open settings") == "فتحتلك Settings يا دابيل."
    assert desk.calls("gnome-control-center") == [[]]
    assert desk.say("افتح سبوتيفاي") == "فتحتلك سبوتيفاي يا دابيل."
    assert desk.calls("xdg-open") == [["spotify:"]]


def test_missing_home_and_xdg_variables(desk):
    y = desk.start(("xdg-open", "gnome-screenshot", "kcalc"), USERPROFILE="", HOME="",
                   XDG_DATA_HOME="", XDG_DATA_DIRS="")
    assert desk.say("افتح التحميلات") == "فتحتلك المجلد."
    assert desk.say("افتح ملف report") == "مش لاقي ملف بالاسم ده يا دابيل."
    assert desk.say("screenshot") == "مش قادر آخد سكرين شوت."
    assert desk.say("افتح calc") == "فتحتلك Calculator يا دابيل."
    assert desk.calls("kcalc") == [[]]
    assert desk.tools.calls("xdg-open") == [] and desk.tools.calls("gnome-screenshot") == []
    status, _, body = y.request("GET", "/api/info")
    assert status == 200 and json.loads(body)["os"] == "linux"


def test_xdg_user_folders_of_home(desk):
    downloads = desk.home / "Téléchargements"
    # Prints the home for a folder that is not set up, as the real one does.
    desk.script("xdg-user-dir", 'if [ "$1" = DOWNLOAD ]; then echo "%s"; else echo "$HOME"; fi\n'
                % downloads)
    y = desk.start(("xdg-open",), USERPROFILE="")
    assert desk.say("افتح التنزيلات") == "فتحتلك المجلد."
    assert desk.calls("xdg-open") == [[str(downloads)]]
    assert desk.say("افتح المستندات") == "فتحتلك المجلد."
    assert desk.calls("xdg-open", 2)[1] == [str(desk.home / "Documents")]
    downloads.mkdir()
    (downloads / "invoice.pdf").write_text("x")
    assert desk.say("افتح ملف invoice") == "فتحتلك الملف."
    assert desk.calls("xdg-open", 3)[2] == [str(downloads / "invoice.pdf")]
