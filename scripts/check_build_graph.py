#!/usr/bin/env python3
"""Checks that the CMake target graph and the sources agree.

usage: check_build_graph.py SOURCE_DIR BUILD_DIR GRAPH_DOT

BUILD_DIR holds compile_commands.json; GRAPH_DOT is the main file written by
`cmake --graphviz`. The rules:
  widgets   no logic library (a library of ours whose name does not end in "_ui")
            reaches Qt6::Widgets through its links;
  includes  a file that includes a header of another of our targets belongs to a target
            that reaches that target through its links.
  unused    a library's direct link to another library of ours is used by an include of
            one of its files (a subsystem's forms may always link its logic).
Each broken rule is reported with the path that breaks it; the exit status is 1 when any is.
"""

import json
import os
import re
import sys
from collections import defaultdict

# Libraries that are not logic although their names do not say "_ui": the test support
# gives every test executable its QApplication.
NOT_LOGIC = {"suite_test_support"}
LIBRARY_SHAPES = {"octagon", "doubleoctagon", "tripleoctagon", "hexagon"}
SOURCE_SUFFIXES = (".cpp", ".h")
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def read_graph(path):
    node_re = re.compile(r'^\s*"(node\d+)" \[ label = "([^"]+)", shape = (\w+) \];')
    edge_re = re.compile(r'^\s*"(node\d+)" -> "(node\d+)"')
    names, shapes, links = {}, {}, defaultdict(set)
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    for line in lines:
        m = node_re.match(line)
        if m:
            names[m.group(1)] = m.group(2)
            shapes[m.group(2)] = m.group(3)
    for line in lines:
        m = edge_re.match(line)
        if m:
            links[names[m.group(1)]].add(names[m.group(2)])
    return shapes, links


def path_to(links, start, goal):
    """The chain of links from start to goal, or None."""
    parent = {start: None}
    queue = [start]
    while queue:
        node = queue.pop(0)
        if node == goal:
            chain = []
            while node is not None:
                chain.append(node)
                node = parent[node]
            return list(reversed(chain))
        for nxt in sorted(links.get(node, ())):
            if nxt not in parent:
                parent[nxt] = node
                queue.append(nxt)
    return None


# Libraries built from another's objects: linking them brings that code.
SAME_CODE = {"vostra": "vostra_core", "vostra_static": "vostra_core"}


def compiled_files(source_dir, build_dir, targets):
    """Each compiled source file (relative to source_dir) and the targets compiling it."""
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
        commands = json.load(f)
    owners = defaultdict(set)
    target_re = re.compile(r"CMakeFiles/([^/]+)\.dir/")
    src = os.path.realpath(source_dir)
    for entry in commands:
        path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if not path.startswith(src + os.sep) or path == os.path.join(src, "cmake", "empty.cpp"):
            continue
        m = target_re.search(entry.get("output", entry["command"]))
        if m and m.group(1) in targets:
            owners[os.path.relpath(path, src)].add(m.group(1))
    return owners


def folder_owners(files, libraries, targets, source_dir):
    """Each folder and the targets that compile files in it, libraries first."""
    folders = defaultdict(set)
    for path, names in files.items():
        folders[os.path.dirname(path)] |= names
    out = {}
    for folder, names in folders.items():
        libs = names & libraries
        out[folder] = libs if libs else names
    # Header-only folders build from an empty source: their target is named after the folder.
    src = os.path.realpath(source_dir)
    for root, dirs, names in os.walk(src):
        dirs[:] = [d for d in dirs if not d.startswith(".") and d != "build"]
        rel = os.path.relpath(root, src)
        guess = rel.replace(os.sep, "_")
        if rel not in out and guess in targets and any(n.endswith(".h") for n in names):
            out[rel] = {guess}
    return out


def check_widgets(shapes, links):
    errors = []
    for target in sorted(shapes):
        if shapes[target] not in LIBRARY_SHAPES or "::" in target:
            continue
        if target.endswith("_ui") or target in NOT_LOGIC:
            continue
        chain = path_to(links, target, "Qt6::Widgets")
        if chain:
            errors.append(
                f"logic target {target} reaches Qt6::Widgets: {' -> '.join(chain)}\n"
                f"  forms belong in a *_ui target; logic links Qt6::Core (and Network, SerialPort, DBus)")
    return errors


def check_includes(source_dir, files, folders, libraries, links):
    errors = []
    src = os.path.realpath(source_dir)
    for folder in sorted(folders):
        for name in sorted(os.listdir(os.path.join(src, folder))):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            rel = os.path.join(folder, name)
            includers = files.get(rel) or folders[folder]
            with open(os.path.join(src, rel), encoding="utf-8", errors="replace") as f:
                text = f.read()
            for included in INCLUDE_RE.findall(text):
                # Only a library can be linked; headers beside programs and tests are their own.
                owners = folders.get(os.path.dirname(included), set()) & libraries
                if not owners:
                    continue
                implementation = os.path.splitext(included)[0] + ".cpp"
                for includer in sorted(includers):
                    if includer in owners or includer in files.get(implementation, ()):
                        continue
                    if any(path_to(links, includer, owner) for owner in owners):
                        continue
                    wanted = " or ".join(sorted(owners))
                    errors.append(
                        f"{rel} includes \"{included}\" of target {wanted}, but {includer} does not link it\n"
                        f"  add {wanted} to {includer}'s links, or move what both need to a lower target")
    return errors


def check_unused_links(source_dir, files, folders, libraries, links):
    """A library's direct link to another library of ours is used by one of its files."""
    src = os.path.realpath(source_dir)
    used = defaultdict(set)
    for folder, owners in folders.items():
        for name in os.listdir(os.path.join(src, folder)):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            rel = os.path.join(folder, name)
            includers = files.get(rel) or owners
            with open(os.path.join(src, rel), encoding="utf-8", errors="replace") as f:
                text = f.read()
            for included in INCLUDE_RE.findall(text):
                for owner in folders.get(os.path.dirname(included), set()) & libraries:
                    for includer in includers:
                        used[includer].add(owner)
    errors = []
    for target in sorted(libraries):
        if target in SAME_CODE or target == "suite_test_support":
            continue
        for linked in sorted(links.get(target, ()) & libraries):
            if linked in used[target] or SAME_CODE.get(target) == linked:
                continue
            if target == linked + "_ui":  # a subsystem's forms always stand on its logic
                continue
            errors.append(f"{target} links {linked} but none of its files includes a header of it\n"
                          f"  drop the link, or include what the code uses")
    return errors


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    source_dir, build_dir, graph = argv[1:]
    shapes, links = read_graph(graph)
    ours = {t for t, shape in shapes.items() if "::" not in t and shape != "septagon"}
    libraries = {t for t in ours if shapes[t] in LIBRARY_SHAPES}
    for alias, real in SAME_CODE.items():
        links[alias].add(real)
    files = compiled_files(source_dir, build_dir, ours)
    folders = folder_owners(files, libraries, ours, source_dir)
    failed = False
    for rule, errors in (("widgets", check_widgets(shapes, links)),
                         ("includes", check_includes(source_dir, files, folders, libraries, links)),
                         ("unused links", check_unused_links(source_dir, files, folders, libraries, links))):
        if errors:
            failed = True
            print(f"build graph check '{rule}' FAILED ({len(errors)}):")
            for e in errors:
                print("  " + e)
        else:
            print(f"build graph check '{rule}' passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
