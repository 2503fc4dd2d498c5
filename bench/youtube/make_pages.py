"""Builds realistic results pages of about 1 MiB and 8 MiB by repeating the real entries of the
captured search (each copy under its own video id), and writes each page's initial-data object
beside it for the JSON yardstick."""
import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
FIXTURE = ROOT / "tests" / "fixtures" / "youtube" / \
    "search_videoRenderer_2026-07_query-test_trimmed4.json"


def build(target_bytes):
    data = json.loads(FIXTURE.read_text(encoding="utf-8"))
    section = data["contents"]["twoColumnSearchResultsRenderer"]["primaryContents"][
        "sectionListRenderer"]["contents"][0]["itemSectionRenderer"]
    originals = [json.dumps(e, ensure_ascii=False, separators=(",", ":"))
                 for e in section["contents"]]
    section["contents"] = []
    head = "<!DOCTYPE html><html><head><title>x</title></head><body><script>var ytInitialData = "
    tail = ";</script></body></html>"
    skeleton = len((head + json.dumps(data, ensure_ascii=False, separators=(",", ":")) + tail)
                   .encode())
    entries, size, n = [], skeleton, 0
    while True:
        src = originals[n % len(originals)]
        old_id = json.loads(src)["videoRenderer"]["videoId"]
        new_id = ("v%010d" % n)[:11]
        entry = src.replace(old_id, new_id)
        grow = len(entry.encode()) + 1
        if size + grow > target_bytes:
            break
        entries.append(entry)
        size += grow
        n += 1
    obj = json.dumps(data, ensure_ascii=False, separators=(",", ":"))
    obj = obj.replace('"contents":[]', '"contents":[' + ",".join(entries) + "]", 1)
    return head + obj + tail, obj, n


def main(out_dir):
    out = Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    for name, size in (("1m", 1024 * 1024), ("8m", 8 * 1024 * 1024 - 4096)):
        page, obj, n = build(size)
        (out / ("page_%s.html" % name)).write_text(page, encoding="utf-8")
        (out / ("object_%s.json" % name)).write_text(obj, encoding="utf-8")
        print("page_%s.html: %d bytes, %d entries" % (name, len(page.encode()), n))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "/tmp/yaro-bench-youtube")
