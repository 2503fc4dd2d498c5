"""A whole music turn through /api/ask with stand-ins of the video site that answer every
request after 100 ms: wall time per turn, counted in upstream round trips."""
import json
import os
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
RTT = 0.100
PAGE = (ROOT / "tests" / "fixtures" / "youtube" /
        "search_videoRenderer_2026-07_query-test_trimmed4.WRAPPED.html").read_bytes()
IDS = ["4FEzLc7iBY0", "FLH1aARTpMg", "iTHtXgnhqfM", "6TWJaFD6R2s"]


class Site:
    embeddable = set(IDS)

    def __init__(self):
        site = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def setup(self):
                super().setup()
                # Headers and body go out as separate writes; without this, Nagle's algorithm
                # and the client's delayed ACK add up to 40 ms that no real service costs.
                self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

            def do_GET(self):
                time.sleep(RTT)
                if self.path.startswith("/results"):
                    status, body = 200, PAGE
                else:
                    status = 200 if self.path[-11:] in site.embeddable else 401
                    body = b"{}"
                self.send_response(status)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

        self.server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.origin = "http://127.0.0.1:%d" % self.server.server_address[1]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_yaro(binary, **settings):
    """Starts the binary on a free loopback port with a private data folder and the given
    settings; gives the process and its base address once it answers. From then on every
    urllib request of this process carries the server's access key."""
    addr = "127.0.0.1:%d" % free_port()
    data = tempfile.mkdtemp(prefix="yaro-bench-")
    env = dict(os.environ, YARO_ADDR=addr, YARO_NO_WINDOW="1", LOCALAPPDATA=data, **settings)
    proc = subprocess.Popen([binary], env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    base = "http://" + addr
    for _ in range(200):
        try:
            urllib.request.urlopen(base + "/api/heartbeat", timeout=1).read()
            break
        except OSError:
            time.sleep(0.05)
    key = Path(data, "Yaro", "access.key").read_text(encoding="ascii")
    opener = urllib.request.build_opener()
    opener.addheaders = [("X-Yaro-Key", key)]
    urllib.request.install_opener(opener)
    return proc, base


def ask(base, text):
    req = urllib.request.Request(base + "/api/ask", json.dumps({"text": text}).encode(),
                                 {"Content-Type": "application/json"})
    with urllib.request.urlopen(req, timeout=60) as r:
        return json.loads(r.read())


def main(binary, turns=10):
    site = Site()
    proc, base = start_yaro(binary, YARO_VIDEO_SITE=site.origin,
                            YARO_THUMBNAIL_SITE="http://thumbs.test")
    try:
        cases = [("first embeddable", set(IDS), False), ("only the fourth", {IDS[3]}, False),
                 ("none embeddable", set(), False), ("repeat (cached search)", set(IDS), True)]
        print("music turn, stand-ins answering after %d ms (%d turns each):" % (RTT * 1000, turns))
        n = 0
        for label, embeddable, cached in cases:
            site.embeddable = embeddable
            times = []
            for _ in range(turns):
                if not cached:
                    n += 1
                text = "شغل اغنيه رقم%d" % n
                t0 = time.perf_counter()
                reply = ask(base, text)
                times.append(time.perf_counter() - t0)
                assert "video" in reply, reply
            med = statistics.median(times)
            print("  %-24s %7.1f ms median  = %.2f round trips (max %.2f)" % (
                label, med * 1000, med / RTT, max(times) / RTT))
    finally:
        proc.kill()
        proc.wait()
        site.server.shutdown()


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else str(ROOT / "build" / "linux" / "yaro"))
