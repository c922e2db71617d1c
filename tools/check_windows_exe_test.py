#!/usr/bin/env python3
"""The manifest rules of check_windows_exe.py on manifests made to break
one rule each, and its reading of a .res file cut short. Standard library
only; needs no Windows tools. Exit code 0 when every case comes out right."""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_windows_exe as check  # noqa: E402

MANIFEST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging", "windows",
                        "program.manifest.in")

# (what is changed, the text it becomes, a word the one problem found must hold; None: none found)
CASES = [
    ("", "", None),
    (">PerMonitorV2<", ">PerMonitor<", "PerMonitorV2"),
    (">PerMonitorV2<", ">System<", "PerMonitorV2"),
    (">PerMonitorV2<", ">PerMonitorV2, PerMonitor<", None),  # a list, the best first, as Windows reads it
    # Windows takes the first value it knows: PerMonitorV2 after another is never reached.
    (">PerMonitorV2<", ">PerMonitor, PerMonitorV2<", "PerMonitorV2"),
    (">PerMonitorV2<", ">system,PerMonitorV2<", "PerMonitorV2"),
    (">PerMonitorV2<", ">SomethingNew, PerMonitorV2<", None),  # one it does not know is passed over
    ("SMI/2016/WindowsSettings", "SMI/2099/WindowsSettings", "PerMonitorV2"),  # the wrong namespace
    (">true/pm<", ">true<", "true/pm"),
    ("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "{8e0f7a12-0000-4fe8-b9a5-48fd50a15a9a}", "supportedOS"),
    ("</assembly>", "", "no XML"),
]


def res_entry(kind, name, body):
    """One resource of a .res file, type and name as numbers."""
    header = struct.pack("<II", len(body), 32) + struct.pack("<HHHH", 0xFFFF, kind, 0xFFFF, name) + \
        struct.pack("<IHHII", 0, 0x30, 0x409, 0, 0)
    return header + body + b"\0" * (-len(body) % 4)


def main():
    with open(MANIFEST, encoding="utf-8") as f:
        manifest = f.read()
    failures = []
    for old, new, word in CASES:
        if old not in manifest:
            failures.append("the manifest holds no %r" % old)
            continue
        problems = check.manifest_problems(manifest.replace(old, new))
        if (word is None and problems) or (word is not None and (len(problems) != 1 or word not in problems[0])):
            failures.append("%r as %r: %s" % (old, new, problems or "no problem found"))
    data = res_entry(0, 0, b"") + res_entry(3, 1, b"icon") + res_entry(24, 1, b"<assembly/>")
    if [(k, n) for k, n, _ in check.resource_entries(data)] != [(0, 0), (3, 1), (24, 1)]:
        failures.append("a .res file read as %s" % check.resource_entries(data))
    # Cut anywhere before the manifest's last byte (the padding after it may go).
    for cut in range(len(data) - 2, 0, -1):
        try:
            entries = check.resource_entries(data[:cut])
        except (ValueError, struct.error):
            continue
        if any(n == 1 and k == 24 for k, n, _ in entries):
            failures.append("a manifest found in the .res file cut to %d bytes" % cut)
    for failure in failures:
        print(failure)
    if not failures:
        print("every broken manifest rejected for its fault, the whole one passed; a cut .res yields no manifest")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
