#!/usr/bin/env bash
# Runs every benchmark once and writes the figures, each next to its yardstick as a ratio, to
# a file (default build/bench-figures.txt). Figures only: nothing here passes or fails.
# Usage: bench/run_all.sh [output file]   YARO_BUILD picks the native build (default build/linux).
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench
root=$PWD
build=$(cd "${YARO_BUILD:-build/linux}" && pwd)
out=${1:-$root/build/bench-figures.txt}
mkdir -p "$(dirname "$out")"
export YARO_BIN=$build/yaro
# Each benchmark's own output is kept next to the figures; BENCH_SUMMARY_ONLY=1 only
# re-reads it.
raw=$out.raw
mkdir -p "$raw"

section() {  # name command...: runs one benchmark, keeps its output
  local name=$1
  shift
  echo "== $name" >&2
  if ! "$@" >"$raw/$name.txt" 2>&1; then
    echo "(benchmark $name failed; its output follows)" >>"$raw/$name.txt"
  fi
}

# Yardsticks of our own: nginx's cold start to its first answer and its resident memory.
nginx_yardstick() {
  python3 - <<'PY'
import http.client, os, socket, subprocess, tempfile, time
work = tempfile.mkdtemp(prefix="yaro-nginx-")
with socket.socket() as s:
    s.bind(("127.0.0.1", 0)); port = s.getsockname()[1]
os.makedirs(work + "/www")
open(work + "/www/info", "w").write('{"ok":true}\n')
open(work + "/nginx.conf", "w").write("""daemon off; worker_processes 1; pid %s/nginx.pid;
error_log %s/error.log; events { worker_connections 256; }
http { access_log off; server { listen 127.0.0.1:%d; root %s/www; } }""" % (work, work, port, work))
times, rss = [], 0
for i in range(10):
    t0 = time.perf_counter()
    p = subprocess.Popen(["nginx", "-c", work + "/nginx.conf"], stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    while True:
        try:
            c = http.client.HTTPConnection("127.0.0.1", port, timeout=1)
            c.request("GET", "/info"); c.getresponse().read(); break
        except OSError:
            time.sleep(0.0005)
    times.append((time.perf_counter() - t0) * 1000)
    if i == 0:
        time.sleep(0.3)
        pids = [p.pid] + [int(x) for x in subprocess.run(["pgrep", "-P", str(p.pid)],
                          capture_output=True, text=True).stdout.split()]
        for pid in pids:
            for line in open("/proc/%d/status" % pid):
                if line.startswith("VmRSS:"):
                    rss += int(line.split()[1])
    p.terminate(); p.wait()
times.sort()
print("nginx cold start to first answer: %.1f ms median" % times[len(times) // 2])
print("nginx idle resident memory (master and worker): %.1f MB" % (rss / 1024))
PY
}

if [ -z "${BENCH_SUMMARY_ONLY:-}" ]; then
  section nginx nginx_yardstick
  section server bash bench/server/run.sh
  section youtube sh bench/youtube/run.sh "$build"
  section understanding sh bench/understanding/run.sh "$build"
  section conversation bash bench/conversation/run.sh
  section page bash bench/page/run.sh
  section speech bash bench/speech/run.sh
  section daily bash bench/daily/run.sh
fi

python3 - "$raw" "$out" <<'PY'
import re, sys
from pathlib import Path
raw, out = Path(sys.argv[1]), Path(sys.argv[2])
text = {p.stem: p.read_text(errors="replace") for p in raw.glob("*.txt")}
lines = []
def num(pattern, where, default=None):
    m = re.search(pattern, text.get(where, ""))
    return float(m.group(1)) if m else default
def ratio(label, value, unit, yard, yard_label):
    if value is None or not yard:
        lines.append("%-52s %s (yardstick missing)" % (label, "n/a" if value is None else "%.2f %s" % (value, unit)))
    else:
        lines.append("%-52s %10.2f %-5s %6.2fx %s (%.2f %s)" % (label, value, unit, value / yard,
                                                                yard_label, yard, unit))

lines.append("== summary: each figure as a ratio to its yardstick")
ngx_cold = num(r"nginx cold start to first answer: ([\d.]+)", "nginx")
ngx_rss = num(r"nginx idle resident memory.*?: ([\d.]+)", "nginx")
ratio("cold start to first /api/info", num(r"cold start to first /api/info: ([\d.]+) ms median", "server"),
      "ms", ngx_cold, "nginx cold start")
ratio("idle resident memory", num(r"idle resident memory: ([\d.]+) MB", "server"), "MB", ngx_rss,
      "nginx idle")
ratio("resident memory after the wrk load", num(r"resident memory after the load: ([\d.]+) MB", "server"),
      "MB", ngx_rss, "nginx idle")
for m in re.finditer(r"ratios to nginx at c=(\d+): heartbeat ([\d.]+), ask ([\d.]+)", text.get("server", "")):
    lines.append("%-52s heartbeat %sx, local-rule ask %sx nginx's requests/s" % (
        "throughput at %s connection(s)" % m.group(1), m.group(2), m.group(3)))
yt = text.get("youtube", "")
for size in ("1m", "8m"):
    part = re.search(r"/page_%s\.html: [\d.]+ MiB\n(.*?)(?=/page_|\nmusic turn|\Z)" % size, yt, re.S)
    part = part.group(1) if part else ""
    ours = re.search(r"parseYouTube\s+([\d.]+) ms median.*?\+\s*([\d.]+) MiB", part)
    py = re.search(r"python json\.loads\s+([\d.]+) ms median.*?\+\s*([\d.]+) MiB", part)
    if ours and py:
        ratio("parseYouTube, %s page (time)" % size.upper(), float(ours.group(1)), "ms",
              float(py.group(1)), "Python json.loads")
        ratio("parseYouTube, %s page (peak heap)" % size.upper(), float(ours.group(2)), "MiB",
              float(py.group(2)), "Python json.loads")
for m in re.finditer(r"^\s+(.+?)\s+([\d.]+) ms median\s+= ([\d.]+) round trips", yt, re.M):
    lines.append("%-52s %10s ms  %6sx one upstream round trip" % ("music turn: " + m.group(1), m.group(2), m.group(3)))
m = re.search(r"server peak RSS while reading.*?\(([\d.]+)x the page\)", yt)
if m:
    lines.append("%-52s %6sx the page size" % ("peak memory growth reading an 8 MiB page", m.group(1)))
for m in re.finditer(r"^(speech proxy[^:]*):.*ratio ([\d.]+)x on averages, ([\d.]+)x on medians", text.get("conversation", ""), re.M):
    lines.append("%-52s %sx direct on averages, %sx on medians" % (m.group(1), m.group(2), m.group(3)))
for m in re.finditer(r"^(\S.*?)\s{2,}([\d.]+) %\s+([\d.]+) %", text.get("page", ""), re.M):
    lines.append("%-52s %s %% of a core in all processes, %s %% on the page thread (no yardstick)" % (
        "page " + m.group(1), m.group(2), m.group(3)))
sp = text.get("speech", "")
voice_ms = num(r"voice stand-in answering after ([\d.]+) ms", "speech")
for m in re.finditer(r"^final result to first play\(\), (.+?):\s+([\d.]+) ms median", sp, re.M):
    ratio("speech: first play(), " + m.group(1), float(m.group(2)), "ms", voice_ms, "the voice's own time")
m = re.search(r"^silence between chat chunks.*?:\s+([\d.]+) ms median.*max ([\d.]+) ms", sp, re.M)
if m:
    lines.append("%-52s %10s ms median, %s ms at most (no yardstick)" % ("speech: silence between chunks", m.group(1), m.group(2)))
lines.append("")
for name in ("nginx", "server", "youtube", "conversation", "page", "speech"):
    lines.append("== raw output: " + name)
    lines.append(text.get(name, "(not run)").rstrip())
    lines.append("")
out.write_text("\n".join(lines) + "\n")
print("\n".join(lines))
PY
echo "figures written to $out" >&2
