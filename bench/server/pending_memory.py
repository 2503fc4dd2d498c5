#!/usr/bin/env python3
"""Resident memory of the real server while shutdown questions go unanswered: after a burst of
them, and again after their 90 s lifetime, when one more question sweeps the expired ones.
Prints figures only. Usage: pending_memory.py [yaro binary] [questions]"""
import http.client
import json
import os
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
BIN = Path(sys.argv[1] if len(sys.argv) > 1 else os.environ.get("YARO_BIN", ROOT / "build/linux/yaro"))
COUNT = int(sys.argv[2]) if len(sys.argv) > 2 else 100_000
LINKS = 8
LIFETIME = 90


def resident_kib(pid):
    for line in Path("/proc/%d/status" % pid).read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


def ask(conn, text):
    conn.request("POST", "/api/ask", body=json.dumps({"text": text}).encode(),
                 headers={"Content-Type": "application/json"})
    resp = conn.getresponse()
    body = json.loads(resp.read())
    assert resp.status == 200 and "pending" in body, body


def burst(port, n):
    def worker(k):
        conn = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
        for _ in range(k, n, LINKS):
            ask(conn, "اطفي الكمبيوتر")
        conn.close()

    threads = [threading.Thread(target=worker, args=(k,)) for k in range(LINKS)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()


def main():
    import socket
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    data = tempfile.mkdtemp(prefix="yaro-bench-")
    env = dict(os.environ, YARO_ADDR="127.0.0.1:%d" % port, YARO_NO_WINDOW="1",
               LOCALAPPDATA=data, USERPROFILE=data, PATH=os.path.join(data, "no-programs"))
    proc = subprocess.Popen([str(BIN)], env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(600):
            try:
                c = http.client.HTTPConnection("127.0.0.1", port, timeout=2)
                c.request("GET", "/api/info")
                c.getresponse().read()
                break
            except OSError:
                time.sleep(0.05)
        print("resident at start: %d KiB" % resident_kib(proc.pid))
        started = time.monotonic()
        burst(port, COUNT)
        print("resident after %d unanswered questions (%.1f s): %d KiB"
              % (COUNT, time.monotonic() - started, resident_kib(proc.pid)))
        time.sleep(max(0.0, started + LIFETIME + 2 - time.monotonic()))
        burst(port, 1)
        print("resident after their lifetime and one more question: %d KiB" % resident_kib(proc.pid))
        burst(port, COUNT)
        print("resident after a second burst of %d: %d KiB" % (COUNT, resident_kib(proc.pid)))
    finally:
        proc.kill()
        proc.wait()


if __name__ == "__main__":
    main()
