#!/usr/bin/env bash
# Server benchmarks: cold start, heartbeat and local-rule ask throughput and latency at 1 and 6
# connections with nginx serving a small file in the same run as the yardstick, idle memory,
# a heartbeat's latency with 64 idle keep-alive connections open, and with 2,000 connections
# that send nothing (with the threads and descriptors the server holds then). Prints figures only.
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${YARO_BIN:-build/linux/yaro}
secs=${BENCH_SECONDS:-5}
work=$(mktemp -d /tmp/yaro-bench.XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; [ -f "$work/nginx.pid" ] && kill "$(cat "$work/nginx.pid")" 2>/dev/null; rm -rf "$work"' EXIT

port=$((20000 + RANDOM % 20000))
nport=$((port + 1))

# Cold start: process start to the first answered /api/info.
cold=$(python3 - "$bin" "$port" "$work" <<'PY'
import http.client, os, subprocess, sys, time
bin, port, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]
env = dict(os.environ, YARO_ADDR="127.0.0.1:%d" % port, YARO_NO_WINDOW="1", LOCALAPPDATA=work)
best = []
for _ in range(10):
    t0 = time.perf_counter()
    p = subprocess.Popen([bin], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while True:
        try:
            c = http.client.HTTPConnection("127.0.0.1", port, timeout=1)
            c.request("GET", "/api/info"); c.getresponse().read(); break
        except OSError:
            time.sleep(0.0005)
    best.append((time.perf_counter() - t0) * 1000)
    p.kill(); p.wait()
best.sort()
print("%.1f ms median, %.1f ms best" % (best[len(best)//2], best[0]))
PY
)
echo "cold start to first /api/info: $cold"

YARO_ADDR=127.0.0.1:$port YARO_NO_WINDOW=1 LOCALAPPDATA=$work "$bin" &
ypid=$!
sleep 0.3
rss=$(awk '/VmRSS/ {print $2}' /proc/$ypid/status)
echo "idle resident memory: $((rss / 1024)).$(((rss % 1024) * 10 / 1024)) MB"

mkdir -p "$work/www"
printf '{"ok":true}\n' > "$work/www/heartbeat"
cat > "$work/nginx.conf" <<NG
worker_processes auto;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 1024; }
http {
  access_log off;
  server { listen 127.0.0.1:$nport; root $work/www; keepalive_requests 100000000; }
}
NG
nginx -c "$work/nginx.conf"
sleep 0.3

cat > "$work/ask.lua" <<'LUA'
wrk.method = "POST"
wrk.body = '{"text":"انت مين"}'
wrk.headers["Content-Type"] = "application/json"
LUA
# Every /api/ route but the heartbeat needs the key this run wrote.
printf 'wrk.headers["X-Yaro-Key"] = "%s"\n' "$(cat "$work/Yaro/access.key")" >> "$work/ask.lua"

measure() {  # name url connections [script]
  local out
  out=$(wrk -t "$3" -c "$3" -d "${secs}s" --latency ${4:+-s "$4"} "$2")
  local rps p50 p99
  rps=$(echo "$out" | awk '/Requests\/sec/ {print $2}')
  p50=$(echo "$out" | awk '$1=="50%" {print $2}')
  p99=$(echo "$out" | awk '$1=="99%" {print $2}')
  printf '%-28s c=%d  %10s req/s  p50 %-8s p99 %-8s\n' "$1" "$3" "$rps" "$p50" "$p99"
  echo "$rps" > "$work/last"
}

for c in 1 6; do
  measure "nginx small file" "http://127.0.0.1:$nport/heartbeat" $c; n=$(cat "$work/last")
  measure "yaro /api/heartbeat" "http://127.0.0.1:$port/api/heartbeat" $c; h=$(cat "$work/last")
  measure "yaro /api/ask (local rule)" "http://127.0.0.1:$port/api/ask" $c "$work/ask.lua"; a=$(cat "$work/last")
  python3 -c "print('  ratios to nginx at c=$c: heartbeat %.2f, ask %.2f' % ($h/$n, $a/$n))"
done

# 64 idle keep-alive connections must not delay a heartbeat.
python3 - "$port" <<'PY'
import http.client, socket, sys, time
port = int(sys.argv[1])
idle = []
for _ in range(64):
    s = socket.create_connection(("127.0.0.1", port))
    s.sendall(b"GET /api/heartbeat HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"); s.recv(4096)
    idle.append(s)
times = []
for _ in range(200):
    t0 = time.perf_counter()
    c = http.client.HTTPConnection("127.0.0.1", port); c.request("GET", "/api/heartbeat")
    c.getresponse().read(); c.close()
    times.append((time.perf_counter() - t0) * 1000)
times.sort()
print("heartbeat with 64 idle keep-alive connections: p50 %.2f ms, p99 %.2f ms (new connection each)"
      % (times[100], times[197]))
PY
rss=$(awk '/VmRSS/ {print $2}' /proc/$ypid/status)
echo "resident memory after the load: $((rss / 1024)) MB"

# 2,000 connections that send nothing: the server keeps at most its cap of them open.
python3 - "$port" "$ypid" <<'PY'
import http.client, os, resource, socket, sys, time
port, pid = int(sys.argv[1]), int(sys.argv[2])
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (min(4096, hard) if hard != resource.RLIM_INFINITY else 4096, hard))
silent = [socket.create_connection(("127.0.0.1", port)) for _ in range(2000)]
times = []
for _ in range(200):
    t0 = time.perf_counter()
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=10); c.request("POST", "/api/heartbeat")
    c.getresponse().read(); c.close()
    times.append((time.perf_counter() - t0) * 1000)
times.sort()
time.sleep(0.5)
threads = len(os.listdir("/proc/%d/task" % pid)); fds = len(os.listdir("/proc/%d/fd" % pid))
print("heartbeat with 2,000 silent connections opened: p50 %.2f ms, p99 %.2f ms; server holds "
      "%d threads, %d descriptors" % (times[100], times[197], threads, fds))
for s in silent: s.close()
PY
kill $ypid
