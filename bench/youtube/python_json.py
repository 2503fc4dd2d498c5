"""The yardstick: Python's json module on the same object bytes; median time and peak memory."""
import gc
import json
import statistics
import sys
import time
import tracemalloc
from pathlib import Path


def main(path, runs=15):
    data = Path(path).read_bytes()
    text = data.decode("utf-8")
    times, quiet = [], []
    for _ in range(runs):
        t0 = time.perf_counter()
        json.loads(text)
        times.append((time.perf_counter() - t0) * 1000)
    # The collector runs during a large parse; without it the figure is the parser's alone.
    gc.disable()
    for _ in range(runs):
        t0 = time.perf_counter()
        json.loads(text)
        quiet.append((time.perf_counter() - t0) * 1000)
    gc.enable()
    tracemalloc.start()
    json.loads(text)
    _, peak = tracemalloc.get_traced_memory()
    tracemalloc.stop()
    print("%-28s %9.2f ms median (min %.2f; %.2f without gc)  peak heap +%6.2f MiB "
          "(%.2fx the object)" % ("python json.loads", statistics.median(times), min(times),
                                  statistics.median(quiet), peak / 1048576, peak / len(data)))


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 15)
