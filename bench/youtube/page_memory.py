"""The server's peak resident memory while one search reads an 8 MiB results page (Linux):
VmHWM of the process before and after the request, and the growth against the page size."""
import gzip
import sys
import threading
import urllib.request
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

from music_turn import ROOT, start_yaro


def hwm_kib(pid):
    for line in Path("/proc/%d/status" % pid).read_text().splitlines():
        if line.startswith("VmHWM:"):
            return int(line.split()[1])
    return 0


def main(binary, page_path, compressed=False):
    page = Path(page_path).read_bytes()
    zipped = gzip.compress(page) if compressed else None
    small = (ROOT / "tests" / "fixtures" / "youtube" /
             "search_videoRenderer_2026-07_query-test_trimmed4.WRAPPED.html").read_bytes()

    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def do_GET(self):
            body = small if "warm" in self.path else page
            self.send_response(200)
            if zipped and "warm" not in self.path:
                # As the site sends it: compressed, so the length says little about the page.
                body = zipped
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    proc, base = start_yaro(binary, YARO_VIDEO_SITE="http://127.0.0.1:%d" % server.server_address[1])
    try:
        # Small searches first, so the client, its TLS and its threads are in place.
        for i in range(3):
            urllib.request.urlopen(base + "/api/yt?q=warm%d" % i, timeout=60).read()
        before = hwm_kib(proc.pid)
        steps = []
        for i in range(3):
            urllib.request.urlopen(base + "/api/yt?q=page%d" % i, timeout=60).read()
            steps.append((hwm_kib(proc.pid) - before) / 1024)
        print("  peak growth after each of three searches: " +
              ", ".join("+%.2f MiB" % s for s in steps))
        after = hwm_kib(proc.pid)
        grow = (after - before) / 1024
        print("server peak RSS while reading a %.2f MiB page%s: +%.2f MiB (%.2fx the page)" % (
            len(page) / 1048576, " sent compressed" if compressed else "", grow,
            grow * 1048576 / len(page)))
    finally:
        proc.kill()
        proc.wait()
        server.shutdown()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
    main(sys.argv[1], sys.argv[2], compressed=True)
