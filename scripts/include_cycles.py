#!/usr/bin/env python3
"""Folder-level include graph of src/: prints every folder that includes another and every cycle
between folders (two-way pairs and longer loops). Usage: include_cycles.py [source root]."""
import itertools
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
include = re.compile(r'^\s*#\s*include\s+"([^"/]+)/', re.M)
edges = {}
for path in root.rglob("*"):
    if path.suffix not in (".cpp", ".h"):
        continue
    folder = path.relative_to(root).parts[0]
    for target in include.findall(path.read_text(errors="replace")):
        if target != folder and (root / target).is_dir():
            edges.setdefault(folder, set()).add(target)

folders = sorted(set(edges) | {t for ts in edges.values() for t in ts})
for f in folders:
    print(f"{f} -> {', '.join(sorted(edges.get(f, ())))}")

# Strongly connected components (Tarjan); any with more than one folder holds a cycle.
index, low, stack, on, sccs = {}, {}, [], set(), []
def visit(v):
    index[v] = low[v] = len(index)
    stack.append(v); on.add(v)
    for w in edges.get(v, ()):
        if w not in index:
            visit(w); low[v] = min(low[v], low[w])
        elif w in on:
            low[v] = min(low[v], index[w])
    if low[v] == index[v]:
        comp = []
        while True:
            w = stack.pop(); on.discard(w); comp.append(w)
            if w == v: break
        sccs.append(sorted(comp))
for f in folders:
    if f not in index:
        visit(f)

pairs = [(a, b) for a, b in itertools.combinations(folders, 2)
         if b in edges.get(a, ()) and a in edges.get(b, ())]
print(f"two-way folder cycles: {len(pairs)}" + "".join(f"\n  {a} <-> {b}" for a, b in pairs))
tangled = [c for c in sccs if len(c) > 1]
print(f"folders caught in a cycle: {sum(len(c) for c in tangled)}" +
      "".join(f"\n  {{{', '.join(c)}}}" for c in tangled))
sys.exit(1 if tangled else 0)
