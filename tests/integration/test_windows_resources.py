"""The resources inside the built yaro.exe, read straight from its PE file: the manifest, the
version information and the icon."""
import re
import struct
import xml.etree.ElementTree as ET
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def resources(exe):
    """{(type, id): bytes} for every resource with a numeric type and id (first language)."""
    data = exe.read_bytes()
    assert data[:2] == b"MZ"
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[pe:pe + 4] == b"PE\0\0"
    sections, opt_size = struct.unpack_from("<H12xH", data, pe + 6)
    opt = pe + 24
    assert struct.unpack_from("<H", data, opt)[0] == 0x20B  # PE32+
    rsrc_rva = struct.unpack_from("<I", data, opt + 112 + 2 * 8)[0]
    table = opt + opt_size
    base = None
    for i in range(sections):
        _, vsize, vaddr, _, raw = struct.unpack_from("<8sIIII", data, table + 40 * i)
        if vaddr <= rsrc_rva < vaddr + vsize:
            base, delta = raw + rsrc_rva - vaddr, vaddr - raw
    assert base is not None, "no resource section"

    def entries(offset):
        named, numbered = struct.unpack_from("<HH", data, base + offset + 12)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", data, base + offset + 16 + 8 * i)
            yield name, target

    found = {}
    for rtype, t in entries(0):
        for rid, r in entries(t & 0x7FFFFFFF):
            _, leaf = next(entries(r & 0x7FFFFFFF))
            rva, size = struct.unpack_from("<II", data, base + leaf)
            if not (rtype | rid) & 0x80000000:
                found[(rtype, rid)] = data[rva - delta:rva - delta + size]
    return found


@pytest.fixture(scope="module")
def res(target, yaro_bin):
    if target != "windows":
        pytest.skip("resources belong to the Windows build")
    return resources(yaro_bin)


def test_manifest_asks_for_no_elevation_and_modern_behaviour(res):
    root = ET.fromstring(res[(RT_MANIFEST, 1)])
    text = {el.tag.split("}")[1]: (el.text or "").strip() for el in root.iter()}
    level = next(el for el in root.iter() if el.tag.endswith("requestedExecutionLevel"))
    assert level.get("level") == "asInvoker" and level.get("uiAccess") == "false"
    assert text["dpiAwareness"].split(",")[0].strip() == "PerMonitorV2"
    assert text["activeCodePage"] == "UTF-8"
    assert text["longPathAware"] == "true"
    os_ids = [el.get("Id") for el in root.iter() if el.tag.endswith("supportedOS")]
    assert os_ids == ["{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"]  # Windows 10 and 11


def version_strings(block):
    """{language block: {name: value}} from a VS_VERSIONINFO resource."""
    def node(at):
        length, value_len, kind = struct.unpack_from("<HHH", block, at)
        end_key = block.index(b"\0\0", at + 6)
        while (end_key - at - 6) % 2:
            end_key = block.index(b"\0\0", end_key + 1)
        key = block[at + 6:end_key].decode("utf-16-le")
        value_at = (end_key + 2 + 3) & ~3
        return key, length, value_len, kind, value_at

    out = {}
    key, length, value_len, _, at = node(0)
    assert key == "VS_VERSION_INFO"
    fixed = struct.unpack_from("<13I", block, at)
    assert fixed[0] == 0xFEEF04BD
    out["fixed"] = (fixed[2] >> 16, fixed[2] & 0xFFFF, fixed[3] >> 16)
    at = (at + value_len + 3) & ~3
    while at < length:
        key, child_len, _, _, inner = node(at)
        if key == "StringFileInfo":
            table = inner
            while table < at + child_len:
                lang, table_len, _, _, s = node(table)
                strings = {}
                while s < table + table_len:
                    name, slen, vlen, _, v = node(s)
                    strings[name] = block[v:v + 2 * vlen].decode("utf-16-le").rstrip("\0")
                    s = (s + slen + 3) & ~3
                out[lang.lower()] = strings
                table = (table + table_len + 3) & ~3
        at = (at + child_len + 3) & ~3
    return out


def test_version_information_in_english_and_arabic_from_the_one_version(res):
    version = re.search(r"project\(yaro VERSION (\d+)\.(\d+)\.(\d+)",
                        (ROOT / "CMakeLists.txt").read_text()).groups()
    info = version_strings(res[(RT_VERSION, 1)])
    assert info["fixed"] == tuple(int(v) for v in version)
    english, arabic = info["040904b0"], info["0c0104b0"]
    assert english["ProductName"] == "Yaro"
    assert english["FileDescription"] == "Yaro, a voice assistant in Egyptian Arabic"
    assert arabic["ProductName"] == "يارو"
    assert arabic["FileDescription"] == "يارو، مساعد صوتي بالعامية المصرية"
    for strings in (english, arabic):
        assert strings["ProductVersion"] == strings["FileVersion"] == ".".join(version)
        assert strings["OriginalFilename"] == "yaro.exe"


def test_icon_holds_the_sizes_windows_shows(res):
    group = res[(RT_GROUP_ICON, 1)]
    reserved, kind, count = struct.unpack_from("<HHH", group, 0)
    assert (reserved, kind) == (0, 1)
    sizes = set()
    for i in range(count):
        w, h, _, _, _, bits, size, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        picture = res[(RT_ICON, icon_id)]
        assert len(picture) == size and bits == 32
        # Stored as PNG: its header gives the real size (256 is written as 0 in the group).
        assert picture[:8] == b"\x89PNG\r\n\x1a\n"
        pw, ph = struct.unpack_from(">II", picture, 16)
        assert (pw, ph) == (w or 256, h or 256)
        sizes.add(pw)
    assert {16, 24, 32, 48, 256} <= sizes
