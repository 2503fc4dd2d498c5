#!/usr/bin/env python3
"""Figures of the source tree: the longest functions (Universal Ctags) and the places that
know an action kind by name. Usage: code_figures.py [source root]."""
import pathlib
import re
import subprocess
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
files = sorted(str(p) for p in root.rglob("*") if p.suffix in (".cpp", ".h"))

out = subprocess.run(["ctags", "--c++-kinds=f", "--fields=+ne", "-o", "-", *files],
                     capture_output=True, text=True, check=True).stdout
functions = []
for line in out.splitlines():
    name, path = line.split("\t")[:2]
    start = re.search(r"\bline:(\d+)", line)
    end = re.search(r"\bend:(\d+)", line)
    if start and end and not name.startswith("__anon"):
        functions.append((int(end.group(1)) - int(start.group(1)) + 1, name,
                          str(pathlib.Path(path).relative_to(root))))
print("longest functions (lines):")
for length, name, path in sorted(functions, reverse=True)[:6]:
    print(f"  {length:4d}  {name}  {path}")

kinds = ["app", "file", "open_path", "url", "folder", "lock", "mute", "volume_up",
         "volume_down", "screenshot", "restart", "shutdown"]
literal = re.compile(r'"(' + "|".join(kinds) + r')"')
places = {}
for path in files:
    for line in pathlib.Path(path).read_text(errors="replace").splitlines():
        if literal.search(line) and not line.lstrip().startswith("//"):
            rel = str(pathlib.Path(path).relative_to(root))
            places[rel] = places.get(rel, 0) + 1
print(f"places that know an action name: {sum(places.values())} lines in {len(places)} files")
for path, n in sorted(places.items()):
    print(f"  {n:3d}  {path}")
