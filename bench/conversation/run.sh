#!/usr/bin/env bash
# Conversation benchmarks. Prints figures only.
#  1. Speech proxy overhead: time to the last byte of a 40 KB voice reply fetched through
#     /api/tts against the same reply fetched straight from the stand-in (nginx), one
#     connection, keep-alive, wrk; then the same with a stand-in that takes 50 ms to answer.
#  2. Worst-case reply chain: a key, a catalogue of five models and stand-ins that never
#     answer; the chain must end by its time-outs while heartbeats keep answering.
# YARO_BIN picks the binary (default build/linux/yaro); BENCH_SECONDS the wrk run length.
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${YARO_BIN:-build/linux/yaro}
secs=${BENCH_SECONDS:-5}
work=$(mktemp -d /tmp/yaro-conv-bench.XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; [ -f "$work/nginx.pid" ] && kill "$(cat "$work/nginx.pid")" 2>/dev/null; rm -rf "$work"' EXIT

port=$((20000 + RANDOM % 20000))
nport=$((port + 1))
dport=$((port + 2))

# 40 KB of audio-like bytes, served by nginx for any query on /translate_tts.
head -c 40960 /dev/urandom > "$work/audio.mp3"
cat > "$work/nginx.conf" <<NG
worker_processes 2;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 1024; }
http {
  access_log off;
  server {
    listen 127.0.0.1:$nport;
    keepalive_requests 100000000;
    location = /translate_tts { alias $work/audio.mp3; default_type audio/mpeg; }
  }
}
NG
nginx -c "$work/nginx.conf"

# The late stand-in: the same 40 KB after 50 ms, on a thread per connection.
python3 - "$dport" "$work/audio.mp3" <<'PY' &
import sys, time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
port, audio = int(sys.argv[1]), open(sys.argv[2], "rb").read()
class H(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True
    def log_message(self, *a): pass
    def handle_one_request(self):
        try:
            super().handle_one_request()
        except OSError:  # wrk closes its connection at the end of the run
            self.close_connection = True
    def do_GET(self):
        time.sleep(0.05)
        self.send_response(200)
        self.send_header("Content-Type", "audio/mpeg")
        self.send_header("Content-Length", str(len(audio)))
        self.end_headers()
        self.wfile.write(audio)
ThreadingHTTPServer(("127.0.0.1", port), H).serve_forever()
PY

start_yaro() {  # $1: port, $2: tts origin
  YARO_ADDR=127.0.0.1:$1 YARO_NO_WINDOW=1 LOCALAPPDATA=$work YARO_TTS_SITE=$2 "$bin" &
  for _ in $(seq 100); do
    # The heartbeat needs no key; once it answers, this run's key is in access.key.
    curl -sf -o /dev/null "http://127.0.0.1:$1/api/heartbeat" && key=$(cat "$work/Yaro/access.key") && return 0
    sleep 0.05
  done
  echo "yaro did not start" >&2
  exit 1
}

yport=$((port + 3))
start_yaro $yport "http://127.0.0.1:$nport"
sleep 0.2
text="%D8%B5%D8%A8%D8%A7%D8%AD+%D8%A7%D9%84%D8%AE%D9%8A%D8%B1+%D9%8A%D8%A7+%D8%AF%D8%A7%D8%A8%D9%8A%D9%84"
direct="http://127.0.0.1:$nport/translate_tts?ie=UTF-8&client=tw-ob&tl=ar&ttsspeed=0.92&q=$text"
proxied="http://127.0.0.1:$yport/api/tts?text=$text"

latency() {  # $1: url, then wrk's own options (headers) -> "avg p50 p99 req/s"
  local url=$1
  shift
  wrk -t1 -c1 -d"${secs}s" --latency "$@" "$url" 2>&1 | awk '
    /^    Latency/ {avg=$2}
    /^     50%/ {p50=$2}
    /^     99%/ {p99=$2}
    /^Requests\/sec/ {rps=$2}
    END {print avg, p50, p99, rps}'
}
to_us() {  # wrk prints 412.00us, 1.20ms or 1.01s
  awk -v v="$1" 'BEGIN {
    if (v ~ /us$/) {sub(/us$/, "", v); print v}
    else if (v ~ /ms$/) {sub(/ms$/, "", v); print v * 1000}
    else {sub(/s$/, "", v); print v * 1000000}}'
}
report() {  # $1: label, $2: direct url, $3: proxied url
  read -r davg d50 d99 drps < <(latency "$2")
  read -r pavg p50 p99 prps < <(latency "$3" -H "X-Yaro-Key: $key")
  local ratio ratio50
  ratio=$(awk -v a="$(to_us "$pavg")" -v b="$(to_us "$davg")" 'BEGIN {printf "%.2f", a / b}')
  ratio50=$(awk -v a="$(to_us "$p50")" -v b="$(to_us "$d50")" 'BEGIN {printf "%.2f", a / b}')
  echo "$1: direct avg $davg (p50 $d50, p99 $d99, $drps req/s); through /api/tts avg $pavg (p50 $p50, p99 $p99, $prps req/s); ratio ${ratio}x on averages, ${ratio50}x on medians"
}
report "speech proxy, 40 KB, nginx stand-in" "$direct" "$proxied"

yport2=$((port + 4))
start_yaro $yport2 "http://127.0.0.1:$dport"
sleep 0.2
report "speech proxy, 40 KB, stand-in answering after 50 ms" \
  "http://127.0.0.1:$dport/translate_tts?q=$text" "http://127.0.0.1:$yport2/api/tts?text=$text"

# Worst-case chain: the catalogue answers at once with five usable models, and every other
# request (five models, the chat request, the plain request) runs into the client's 18-second
# time-out. Heartbeats go on meanwhile, on a kept-alive connection as the page sends them and
# on fresh connections.
python3 - "$bin" "$((port + 5))" "$work" <<'PY'
import http.client, json, os, subprocess, sys, threading, time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
bin, port, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]

models = [{"name": "models/m%d-flash" % i, "supportedGenerationMethods": ["generateContent"]}
          for i in range(5)]
catalogue = json.dumps({"models": models}).encode()
held = []
never = threading.Event()
class Silent(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def log_message(self, *a): pass
    def handle_one_request(self):
        try:
            super().handle_one_request()
        except OSError:
            self.close_connection = True
    def do_GET(self):
        if self.path.startswith("/v1beta/models?"):
            self.send_response(200)
            self.send_header("Content-Length", str(len(catalogue)))
            self.end_headers()
            self.wfile.write(catalogue)
            return
        self.hold()
    def do_POST(self):
        self.hold()
    def hold(self):
        held.append((time.monotonic(), self.command, self.path.split("?")[0][:40]))
        never.wait()
silent = ThreadingHTTPServer(("127.0.0.1", 0), Silent)
silent.daemon_threads = True
threading.Thread(target=silent.serve_forever, daemon=True).start()
origin = "http://127.0.0.1:%d" % silent.server_address[1]

env = dict(os.environ, YARO_ADDR="127.0.0.1:%d" % port, YARO_NO_WINDOW="1",
           LOCALAPPDATA=work + "/chain", GEMINI_API_KEY="bench-key-0123456789",
           YARO_GEMINI_API=origin, YARO_TEXT_SERVICE=origin, DBUS_SESSION_BUS_ADDRESS="")
p = subprocess.Popen([bin], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
key_file = work + "/chain/Yaro/access.key"
def call(method, path, body=None, timeout=300, conn=None):
    c = conn or http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    headers = {} if path == "/api/heartbeat" else {"X-Yaro-Key": open(key_file).read()}
    c.request(method, path, body=body, headers=headers)
    r = c.getresponse()
    data = r.read()
    if conn is None:
        c.close()
    return r.status, data
for _ in range(100):
    try:
        call("GET", "/api/heartbeat", timeout=1)
        break
    except OSError:
        time.sleep(0.05)

result = {}
def ask():
    t0 = time.monotonic()
    status, data = call("POST", "/api/ask", json.dumps({"text": "احكيلي حاجة عن الفلسفة"}).encode())
    result["seconds"] = time.monotonic() - t0
    result["say"] = json.loads(data)["say"]
t0 = time.monotonic()
t = threading.Thread(target=ask)
t.start()
kept = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
beats = {"kept-alive": [], "fresh": []}
while t.is_alive():
    for kind in beats:
        b0 = time.monotonic()
        call("POST", "/api/heartbeat", b"", timeout=5, conn=kept if kind == "kept-alive" else None)
        beats[kind].append((time.monotonic() - b0) * 1000)
    time.sleep(0.2)
t.join()
p.kill()
p.wait()
never.set()
silent.shutdown()
gaps = ", ".join("%s %.1f s" % (path, at - t0) for at, _, path in held)
print("worst-case chain: ended after %.1f s; requests left unanswered (started at): %s" % (
    result["seconds"], gaps))
for kind, ms in beats.items():
    ms.sort()
    print("  heartbeats during it, %s: %d, median %.2f ms, p99 %.2f ms, max %.2f ms" % (
        kind, len(ms), ms[len(ms) // 2], ms[len(ms) * 99 // 100], ms[-1]))
print("  reply: %s" % ("the failure sentence" if result["say"].startswith("مش قادر أوصل للمخ")
                       else repr(result["say"])))
PY
