#!/usr/bin/env python3
"""Reads the #include lines of the program's sources and fails on a circle between files
(a header and its source count as one module) or between folders, on an include from a lower
folder into a higher one, and on an include of anything but the standard library, their own
folder and image/ from the pure folders. Known violations that are still being taken apart
are listed in scripts/include_allowlist.txt; an entry that no longer occurs fails too, so the
list only shrinks.
Usage: scripts/check_includes.py [ROOT]   (prints the module graph's folder edges with -v)"""
import os
import re
import sys

# The layers, highest first (the README's layout section); folders of one rank may include
# each other as long as no circle forms.
RANKS = {
    "shell": 9,
    "cli": 9,        # the command-line modes' entries, beside the editor's start-up
    "print": 8,
    "tools": 7,
    "canvas": 6,
    "grobfile": 5,   # files by name over formats/: image files, received objects, load progress
    "formats": 4,
    "image": 3,
    "device": 2,
    "settings": 1.5,  # the settings file, read by print/ and the shell, below both
    "host": 1.3,     # SDL, the scripted and the no-window hosts: drive the PC, the only code that knows SDL or X11
    "pc": 1.2,       # the virtual PC: VGA, mouse driver, keyboard, console, DOS files, printer ports, timers
    "services": 1,   # Kermit, serial lines, child processes, the journal's files, the clipboard
}
# Folders whose files may include only their own folder and these (and system headers).
PURE = {"image": {"image"}, "formats": {"formats", "image"}}
NOT_SOURCES = {"tests", "bench", "packaging", "scripts", "build"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def sources(root):
    for folder in sorted(os.listdir(root)):
        path = os.path.join(root, folder)
        if not os.path.isdir(path) or folder.startswith(".") or folder.startswith("build") or folder in NOT_SOURCES:
            continue
        for dirpath, _, names in os.walk(path):
            for name in sorted(names):
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(dirpath, name), root)


def includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for line in f:
            m = INCLUDE.match(line)
            if m and os.path.exists(os.path.join(root, m.group(1))):
                yield m.group(1)


def folder_of(path):
    return path.split("/", 1)[0]


def module_of(path):
    return os.path.splitext(path)[0]


def circles(edges):
    """The strongly connected parts of more than one node (Tarjan), each sorted."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    nodes = sorted(set(edges) | {b for targets in edges.values() for b in targets})

    def visit(start):
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = len(index)
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                part = []
                while True:
                    top = stack.pop()
                    on_stack.discard(top)
                    part.append(top)
                    if top == node:
                        break
                if len(part) > 1:
                    found.append(sorted(part))

    for node in nodes:
        if node not in index:
            visit(node)
    return sorted(found)


def violations(root):
    found = []
    module_edges, folder_edges = {}, {}
    for path in sources(root):
        folder = folder_of(path)
        if folder not in RANKS:
            found.append(f"unranked folder: {folder}/ (give it a place in RANKS)")
            continue
        for target in includes(root, path):
            to_folder = folder_of(target)
            if to_folder not in RANKS:
                continue
            if module_of(path) != module_of(target):
                module_edges.setdefault(module_of(path), set()).add(module_of(target))
            if folder != to_folder:
                folder_edges.setdefault(folder, set()).add(to_folder)
            if RANKS[to_folder] > RANKS[folder]:
                found.append(f"upward: {path} -> {target}")
            if folder in PURE and to_folder not in PURE[folder]:
                found.append(f"impure: {path} -> {target}")
    for part in circles(module_edges):
        found.append("file circle: " + " <-> ".join(part))
    for part in circles(folder_edges):
        found.append("folder circle: " + " <-> ".join(part))
    return sorted(set(found)), folder_edges


def allowlist(root):
    entries = set()
    path = os.path.join(root, "scripts", "include_allowlist.txt")
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.split("#", 1)[0].strip()
                if line:
                    entries.add(line)
    return entries


def main():
    args = [a for a in sys.argv[1:] if a != "-v"]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    found, folder_edges = violations(root)
    allowed = allowlist(root)
    if "-v" in sys.argv:
        for folder in sorted(folder_edges, key=lambda f: -RANKS[f]):
            print(f"{folder}/ -> " + ", ".join(f"{t}/" for t in sorted(folder_edges[folder], key=lambda f: -RANKS[f])))
    new = [v for v in found if v not in allowed]
    stale = sorted(allowed - set(found))
    for v in found:
        print(("allowed for now: " if v in allowed else "VIOLATION: ") + v)
    for v in stale:
        print("STALE allow-list entry (remove it): " + v)
    print(f"{len(found) - len(new)} allowed, {len(new)} new, {len(stale)} stale")
    return 1 if new or stale else 0


if __name__ == "__main__":
    sys.exit(main())
