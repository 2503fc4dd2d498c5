"""Desktop actions and confirmed shutdown through the real binary. Desktop tools are argument
recorders found first on the search path; nothing real is shut down, locked or muted. Under
wine the Start menu, shortcuts and the shell's open action are the prefix's own."""
import json
import shutil
import struct
import subprocess
import threading
import time
import uuid
from pathlib import Path

import pytest

from conftest import WINE, wait_for

ASK_SHUTDOWN = "متأكد إنك عايز تقفل الجهاز؟"
ASK_RESTART = "متأكد إنك عايز تعمل ريستارت؟"
EXPIRED = {"say": "الطلب ده انتهت صلاحيته، قولّي تاني."}
CANCELLED = {"say": "تمام، لغيت الموضوع."}
BAD = {"say": "حصل خطأ بسيط."}
ASK_PROGRAM = "ده برنامج مش ملف، أشغّله؟"
OPENED = {"done": True, "say": "فتحتلك الملف."}
PS = ["-NoProfile", "-NonInteractive", "-Command"]
YOUTUBE = ["url.dll,FileProtocolHandler", "https://www.youtube.com"]


def confirm(y, body):
    status, headers, data = y.request("POST", "/api/confirm", body)
    assert status == 200
    assert headers["content-type"] == "application/json; charset=utf-8"
    return json.loads(data)


def guarded_server(start_yaro, fake_tools, target,
                   tools=("shutdown", "powershell", "rundll32")):
    """A server whose desktop tools are recorders. On Windows, before any shutdown can be
    confirmed, a harmless action proves that the recorders are found before the system's."""
    for tool in tools:
        fake_tools.add(tool)
    y = start_yaro(env=fake_tools.env())
    assert y.ask("افتح يوتيوب")["say"] == "فتحتلك الموقع يا دابيل."
    if target == "windows":
        assert wait_for(lambda: fake_tools.calls("rundll32")) == [YOUTUBE]
    return y


def test_confirmations_run_once_cancel_and_reject_bad_answers(start_yaro, fake_tools, target):
    y = guarded_server(start_yaro, fake_tools, target)

    asked = y.ask("اطفي الكمبيوتر!")
    assert list(asked) == ["say", "pending"] and asked["say"] == ASK_SHUTDOWN
    first = asked["pending"]
    # "yes" as a string does not decode; the entry stays and can still be confirmed.
    assert confirm(y, {"id": first, "yes": "true"}) == BAD
    assert confirm(y, b'{"id": "' + first.encode() + b'", "yes": true') == BAD
    assert confirm(y, b"") == BAD
    # Member names in capitals are accepted.
    assert confirm(y, {"ID": first, "Yes": True}) == {
        "done": True, "say": "تمام، الجهاز هيقفل بعد 5 ثواني."}
    assert confirm(y, {"id": first, "yes": True}) == EXPIRED

    second = y.ask("إعادة تشغيل")
    assert second == {"say": ASK_RESTART, "pending": second["pending"]}
    assert int(second["pending"].rsplit("-", 1)[1]) == int(first.rsplit("-", 1)[1]) + 1
    assert confirm(y, {"id": second["pending"]}) == CANCELLED
    assert confirm(y, {"id": second["pending"], "yes": True}) == EXPIRED
    assert confirm(y, {"id": "p000000-999", "yes": True}) == EXPIRED

    # Two answers to one question at once: exactly one carries it out.
    third = y.ask("restart")["pending"]
    answers = []
    threads = [threading.Thread(target=lambda: answers.append(
        confirm(y, {"id": third, "yes": True}))) for _ in range(6)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    done = [a for a in answers if a.get("done")]
    assert done == [{"done": True, "say": "تمام، الجهاز هيعمل ريستارت بعد 5 ثواني."}]
    assert answers.count(EXPIRED) == 5

    if target == "windows":
        # The assistant waits the five seconds itself, then asks Windows to act at once (no
        # /f, so Windows still asks about unsaved work).
        assert wait_for(lambda: len(fake_tools.calls("shutdown")) == 2, timeout=60)
        assert sorted(fake_tools.calls("shutdown")) == [["/r", "/t", "0"], ["/s", "/t", "0"]]
    else:
        # The Linux build starts the Linux desktop's programs (test_linux_desktop.py), never
        # these.
        assert fake_tools.calls("shutdown") == [] and fake_tools.calls("powershell") == []


def test_each_desktop_command_starts_its_program(start_yaro, fake_tools, target):
    tools = ("shutdown", "powershell", "rundll32", "explorer")
    y = guarded_server(start_yaro, fake_tools, target, tools)
    search = ("https://www.google.com/search?q=%D9%85%D8%B7%D8%A7%D8%B9%D9%85+%D9%81%D9%8A+"
              "%D8%A7%D8%B3%D9%83%D9%86%D8%AF%D8%B1%D9%8A%D9%87")
    pictures = y.user_dir / "Pictures"
    before = set(pictures.glob("Yaro-*.png")) if pictures.exists() else set()
    assert y.ask("ارفع الصوت") == {"say": "عليت الصوت.", "state": "done"}
    assert y.ask("وطي الصوت") == {"say": "وطيت الصوت.", "state": "done"}
    assert y.ask("اكتم الصوت") == {"say": "كتمت الصوت.", "state": "done"}
    assert y.ask("رجع الصوت") == {"say": "رجعت الصوت.", "state": "done"}
    assert y.ask("اقفل الشاشة") == {"say": "قفلت الشاشة.", "state": "done"}
    shot = y.ask("خد لقطة للشاشة")
    assert y.ask("ابحث عن مطاعم في إسكندرية") == {
        "say": "ببحث لك عن مطاعم في اسكندريه على جوجل.", "state": "done", "open": search}
    assert y.ask("افتح التحميلات") == {"say": "فتحتلك المجلد.", "state": "done"}
    if target != "windows":
        # No screenshot program among the Linux stand-ins.
        assert shot == {"say": "مش قادر آخد سكرين شوت.", "state": "done"}
        for tool in tools:
            assert fake_tools.calls(tool) == []
        return
    # The screenshot is taken inside the program with the system's own calls. Wine without a
    # display (as here) measures a screen it cannot copy: then the answer says so and no file
    # is left; with one, a real PNG lands in the user's Pictures folder (the unit test
    # ScreenCapture checks its size under xvfb-run).
    new = set(pictures.glob("Yaro-*.png")) - before if pictures.exists() else set()
    if shot["say"] == "خدت سكرين شوت وحفظتها في مجلد الصور.":
        (saved,) = new
        assert saved.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
    else:
        assert shot == {"say": "مش قادر آخد سكرين شوت.", "state": "done"} and new == set()
    profile = y.wine.windows_env("USERPROFILE")
    # Started without waiting, so the recorders may write in any order.
    assert wait_for(lambda: len(fake_tools.calls("rundll32")) == 2)
    assert sorted(fake_tools.calls("rundll32")) == sorted(
        [YOUTUBE, ["url.dll,FileProtocolHandler", search]])
    assert wait_for(lambda: fake_tools.calls("explorer")) == [[profile + "\\Downloads"]]
    # Volume, mute, lock and the screenshot start no program at all.
    assert fake_tools.calls("powershell") == []


def test_found_programs_wait_for_yes_and_other_files_open_at_once(start_yaro, fake_tools, target):
    if target == "windows":
        pytest.skip("under wine the shell's open action is the prefix's own: the test below")
    fake_tools.add("xdg-open")
    y = start_yaro(env=fake_tools.env())
    documents = y.user_dir / "Documents"
    documents.mkdir(parents=True, exist_ok=True)
    runnable = [documents / ("tool %d.%s" % (i, ext)) for i, ext in enumerate(
        ["exe", "COM", "bat", "Cmd", "msi", "ps1", "vbs", "vbe", "js", "jse", "wsf", "scr",
         "lnk", "PIF"])]
    for path in runnable:
        path.write_text("x")
    (documents / "notes 1.txt").write_text("x")
    (documents / "run 1.sh").write_text("x")

    # Neither a shell script nor a text file is on the list: both open at once. The opener is
    # started detached, so each start is awaited before the next ask: the order of two
    # detached starts is the machine's, not the assistant's.
    opened = []

    def opens(path):
        opened.append([str(path)])
        return wait_for(lambda: fake_tools.calls("xdg-open") == opened)

    assert y.ask("افتح ملف notes") == {"say": "فتحتلك الملف.", "state": "done"}
    assert opens(documents / "notes 1.txt")
    assert y.ask("افتح ملف run 1") == {"say": "فتحتلك الملف.", "state": "done"}
    assert opens(documents / "run 1.sh")
    for i, path in enumerate(runnable):
        asked = y.ask("open file tool %d" % i)
        assert asked == {"say": ASK_PROGRAM, "pending": asked["pending"]}, path.name
        assert fake_tools.calls("xdg-open") == opened, path.name  # nothing before the yes
        yes = i % 2 == 0
        assert confirm(y, {"id": asked["pending"], "yes": yes}) == (OPENED if yes else CANCELLED)
        if yes:
            assert opens(path), path.name
    # A no leaves nothing behind to start late.
    time.sleep(0.3)
    assert fake_tools.calls("xdg-open") == opened


# ---- under wine: the shell's open action and the Start menu of the prefix ----

@pytest.fixture
def user_folders(wine, target):
    """The prefix's Desktop and friends as folders of their own (wine links them to $HOME)."""
    if target != "windows":
        pytest.skip("the shell's open action and Start-menu shortcuts are Windows behaviour")
    profile = wine.folders["USERPROFILE"]
    for name in ("Desktop", "Documents", "Downloads", "Pictures"):
        p = profile / name
        if p.is_symlink():
            p.unlink()
        p.mkdir(exist_ok=True)
    return profile


def windows_path(wine, unix_path):
    out = subprocess.run([WINE, "winepath", "-w", str(unix_path)], env=wine.env,
                         stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
    return out.stdout.decode().strip()


def test_found_file_opens_through_the_shell_without_a_command_interpreter(
        start_yaro, fake_tools, user_folders, yaro_bin):
    fake_tools.add("powershell")
    y = start_yaro(env=fake_tools.env())
    desktop = user_folders / "Desktop" / ("yaro-%s" % uuid.uuid4().hex[:8])
    desktop.mkdir()
    try:
        # A program found by name and started by the shell: a command interpreter would split
        # the path, which has no space to be quoted for, at "&" and take "^" as an escape.
        shutil.copy(yaro_bin.parent / "yaro_record_args.exe", desktop / "R&D(v2)^x.exe")
        calls = desktop / "R&D(v2)^x.calls"
        # A program asks first; "no" starts nothing.
        asked = y.ask("افتح ملف r&d(V2)^X")
        assert asked == {"say": ASK_PROGRAM, "pending": asked["pending"]}
        assert confirm(y, {"id": asked["pending"], "yes": False}) == CANCELLED
        asked = y.ask("افتح ملف r&d(V2)^X")
        assert asked == {"say": ASK_PROGRAM, "pending": asked["pending"]}
        assert not calls.exists()
        assert confirm(y, {"id": asked["pending"], "yes": True}) == OPENED
        assert wait_for(calls.exists, timeout=30)
        assert calls.read_text() == "[]\n"
        assert confirm(y, {"id": asked["pending"], "yes": True}) == EXPIRED
        # The file name is matched as normalised text: the dot of an extension never matches.
        assert y.ask("افتح ملف r&d(v2)^x.exe") == {
            "say": "مش لاقي ملف بالاسم ده يا دابيل.", "state": "done"}
    finally:
        shutil.rmtree(desktop, ignore_errors=True)


def make_lnk(target, args):
    """A minimal shell link: a local target path and its command-line arguments."""
    header = struct.pack("<I16sII24sIiIHHII", 0x4C,
                         bytes.fromhex("0114020000000000c000000000000046"),
                         0x2 | 0x20 | 0x80,  # link info, arguments, Unicode strings
                         0x20, b"\0" * 24, 0, 0, 1, 0, 0, 0, 0)
    volume = struct.pack("<IIII", 17, 3, 0, 0x10) + b"\0"
    base = target.encode("ascii") + b"\0"
    body = volume + base + b"\0"
    info = struct.pack("<IIIIIII", 0x1C + len(body), 0x1C, 1, 0x1C, 0x1C + len(volume), 0,
                       0x1C + len(volume) + len(base)) + body
    arguments = args.encode("utf-16-le")
    return header + info + struct.pack("<H", len(arguments) // 2) + arguments + b"\0\0\0\0"


def test_start_menu_shortcuts_in_order(start_yaro, fake_tools, wine, user_folders, yaro_bin,
                                       tmp_path):
    # Recorders for every tool but cmd, which really starts the shortcut.
    for tool in ("powershell", "explorer"):
        fake_tools.add(tool)
    y = start_yaro(env=fake_tools.env())
    recorder = tmp_path / "app" / "calc-stand-in.exe"
    recorder.parent.mkdir()
    shutil.copy(yaro_bin.parent / "yaro_record_args.exe", recorder)
    target = windows_path(wine, recorder)
    calls = recorder.with_suffix(".calls")

    # cmd's metacharacters in the path: "start" must get it whole and unexpanded.
    tag = "Yaro R&D (v2) 100%%PATH%%!x! %s" % uuid.uuid4().hex[:8]
    programs = Path("Microsoft", "Windows", "Start Menu", "Programs", tag)
    all_users = wine.folders["ProgramData"] / programs
    own = wine.folders["APPDATA"] / programs
    shortcuts = {
        all_users / "A Tools" / "readme.txt": None,
        all_users / "B Calc" / "run.lnk": "all-users B",  # the folder name holds "calc"
        all_users / "a calc.lnk": "all-users a",
        own / "0 calc.lnk": "own",
    }
    try:
        for path, args in shortcuts.items():
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(make_lnk(target, args) if args else b"x")

        def launch():
            calls.unlink(missing_ok=True)
            assert y.ask("افتح الآلة الحاسبة") == {"say": "فتحتلك الحاسبة يا دابيل.",
                                                   "state": "done"}
            # The recorder creates its file before it writes the line: wait for the whole line.
            assert wait_for(lambda: calls.exists() and calls.read_text().endswith("\n"),
                            timeout=30)
            return json.loads(calls.read_text())

        # Byte order: "A Tools" < "B Calc" < "a calc.lnk"; all users before the user's own.
        assert launch() == ["all-users", "B"]
        shutil.rmtree(all_users / "B Calc")
        assert launch() == ["all-users", "a"]
        shutil.rmtree(all_users)
        assert launch() == ["own"]
        # The packaged-application list was never needed.
        assert fake_tools.calls("powershell") == []
    finally:
        shutil.rmtree(all_users, ignore_errors=True)
        shutil.rmtree(own, ignore_errors=True)


def test_packaged_application_list_with_a_legacy_code_page_name(start_yaro, fake_tools, target):
    """PowerShell's list of packaged applications, with one name in a legacy code page (an
    invalid byte): the others are still found, an Arabic name among them."""
    if target != "windows":
        pytest.skip("packaged applications are Windows behaviour")
    fake_tools.add("powershell")
    fake_tools.add("explorer")
    (fake_tools.folder / "powershell.out").write_bytes(
        b'[{"Name":"Caf\xe9 Tool","AppID":"Cafe.Tool!App"},'
        + '{"Name":"فوتوشوب","AppID":"Adobe.PS_x!App"}]\r\n'.encode())
    y = start_yaro(env=fake_tools.env())
    assert y.ask("افتح فوتوشوب") == {"say": "فتحتلك فوتوشوب يا دابيل.", "state": "done"}
    script = ("[Console]::OutputEncoding = New-Object System.Text.UTF8Encoding $false; "
              "Get-StartApps | ConvertTo-Json -Compress")
    # The program's stem first, then its Arabic name.
    assert fake_tools.calls("powershell") == [PS + [script], PS + [script]]
    assert wait_for(lambda: fake_tools.calls("explorer")) == [
        ["shell:AppsFolder\\Adobe.PS_x!App"]]
