#!/usr/bin/env python3
"""Fails when product code opens a file for writing past the platform atomic writer.

A whole file written in place is lost or cut short when the disk fills or the program dies
half way; platform::AtomicFile (and writeFileAtomically) replace a file complete or not at all.
Every other open for writing must be on the allow-list below with its reason: append-only logs,
files that grow record by record while a run lasts, and fresh files of our own that are renamed
into place or removed at once.

usage: check_file_writes.py REPO_ROOT
"""

import re
import sys
from pathlib import Path

# Folders of shipped code; tests, benchmarks, fuzz targets and data generators are not scanned.
PRODUCT_DIRS = ["common", "desktop", "dorvane", "ondrel", "platform", "spectrograph", "updater", "velisto", "vostra"]
SKIPPED_PARTS = {"tests", "x11_tests", "fakes"}

# (file, text on the line) -> why the write need not go through the atomic writer.
ALLOWED = {
    ("platform/files/atomic_file.cpp", "O_WRONLY | O_CREAT | O_EXCL"): "the atomic writer's own temporary file",
    ("dorvane/automation/script_file.cpp", "QIODevice::Append"): "append-only log: ScriptErrLog.txt",
    ("spectrograph/datafiles/data_file_names.cpp", "QIODevice::Append"): "append-only log: saved-file log",
    ("spectrograph/shell/session_log.cpp", "QIODevice::Append"): "append-only log: the session log",
    ("spectrograph/datafiles/data_file_names.cpp", "QIODevice::NewOnly"):
        "write probe: a fresh file removed at once",
    ("spectrograph/datafiles/combine_tool.cpp", "QIODevice::NewOnly"):
        "fresh temporary part, renamed into place by its caller",
    ("spectrograph/datafiles/combine_writer.cpp", "O_WRONLY | O_CREAT | O_EXCL"):
        "fresh temporary output, synced and renamed into place",
    ("spectrograph/datafiles/live_files.cpp", "O_RDWR | O_CREAT | O_EXCL"):
        "live data files grow sweep by sweep while a run lasts",
}

# Types whose open() writes through the atomic writer, into memory or to a device.
SAFE_TYPES = re.compile(r"\b(?:platform::)?AtomicFile\b|\bQBuffer\b|\bQSerialPort\b")

OPEN_CALL = re.compile(r"(\w+)\s*(?:\.|->)\s*open\s*\(([^;]*)")
WRITE_MODE = re.compile(r"WriteOnly|ReadWrite|Append|Truncate")
OTHER_WRITERS = [
    (re.compile(r"\bstd::(?:o|)fstream\b"), "std::ofstream/std::fstream"),
    (re.compile(r"\bfopen\s*\([^;]*\"[wa]"), "fopen for writing"),
    (re.compile(r"\b(?:::)?open\s*\([^;]*\bO_(?:WRONLY|RDWR)\b"), "open(2) for writing"),
    (re.compile(r"\bO_TRUNC\b"), "O_TRUNC"),
    (re.compile(r"\bQSaveFile\b"), "QSaveFile"),
]


def declared_type(text, offset, header, name):
    """The type of the nearest declaration of a variable before offset, else in the header, else
    anywhere in the file (a member of a class defined further down)."""
    pattern = re.compile(r"([\w:<>]+)[\s*&]+" + re.escape(name) + r"\s*(?:[({=;]|\[)")
    before = [m.group(1) for m in pattern.finditer(text, 0, offset)]
    if before:
        return before[-1]
    found = [m.group(1) for m in pattern.finditer(header)] or [m.group(1) for m in pattern.finditer(text)]
    return found[-1] if found else ""


def main() -> int:
    root = Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    problems = []
    used = set()
    for top in PRODUCT_DIRS:
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in (".cpp", ".h") or SKIPPED_PARTS & set(path.relative_to(root).parts):
                continue
            rel = path.relative_to(root).as_posix()
            text = path.read_text(encoding="utf-8", errors="replace")
            header_path = path.with_suffix(".h")
            header = (header_path.read_text(encoding="utf-8", errors="replace")
                      if header_path != path and header_path.exists() else "")
            offset = 0
            for number, line in enumerate(text.splitlines(keepends=True), 1):
                line_start, offset = offset, offset + len(line)
                line = line.rstrip("\n")
                stripped = line.strip()
                if stripped.startswith("//"):
                    continue
                found = []
                m = OPEN_CALL.search(line)
                if m and WRITE_MODE.search(m.group(2)):
                    if not SAFE_TYPES.search(declared_type(text, line_start + m.start(), header, m.group(1))):
                        found.append("open() for writing on " + m.group(1))
                for pattern, what in OTHER_WRITERS:
                    if pattern.search(line):
                        found.append(what)
                if not found:
                    continue
                allowed = [key for key in ALLOWED if key[0] == rel and key[1] in line]
                if allowed:
                    used.update(allowed)
                    continue
                problems.append(f"  {rel}:{number}: {', '.join(found)}: {stripped}")
    stale = sorted(set(ALLOWED) - used)
    for rel, text in stale:
        problems.append(f"  allow-list entry matches nothing: {rel}: {text}")
    if problems:
        print("file write check FAILED: whole-file writes must go through platform::AtomicFile "
              "(writeFileAtomically); append-only logs go on the allow-list in scripts/check_file_writes.py:")
        print("\n".join(problems))
        return 1
    print(f"file write check passed ({len(used)} allowed writers)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
