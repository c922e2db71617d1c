#!/usr/bin/env python3
"""Checks a Windows program of the game as a player's machine gets it.

    check_windows_exe.py --icon packaging/windows/zarno.ico --version 1.0 zarnow.exe...
    check_windows_exe.py --library SDL2.dll

Each program must be a GUI program (no console window opens beside the
game), import only SDL2.dll and Windows' own DLLs (the C and C++ runtimes and
winpthread are linked in, so no DLL of the compiler's is needed), and carry
the game's icon (every picture of the .ico, of the same sizes), version
information naming it, and an application manifest (resource type 24, id 1)
declaring per-monitor DPI awareness (PerMonitorV2, with true/pm beside it)
and Windows 10/11 among its supported systems: without it Windows stretches
the window by bitmap on a scaled display. A --library may import Windows' own DLLs only. Reads the programs with mingw-w64's objdump and
windres. Exit code 0 when all pass; otherwise every problem found, one a line.

What goes into the player's zip is also checked by shipped_problems: no
debugging sections, and no link time in the header (so that a release made
twice is the same bytes).
"""

import argparse
import os
import re
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

# Windows' own DLLs a program of this game (or SDL2.dll) may import: the
# system's, present on every Windows since 7, and the C runtime Windows ships.
SYSTEM_DLLS = {
    "advapi32.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll", "oleaut32.dll",
    "setupapi.dll", "shell32.dll", "user32.dll", "version.dll", "winmm.dll",
}
OWN_DLLS = {"sdl2.dll"}


RT_MANIFEST = 24
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"  # the supportedOS Id of Windows 10 and 11
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
# The values of dpiAwareness Windows knows; in a list it takes the first of these and passes over others.
DPI_AWARENESSES = {"unaware", "system", "permonitor", "permonitorv2", "unawaregdiscaled"}
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"


def tool(name):
    return "x86_64-w64-mingw32-" + name


def icon_pictures(path):
    """(width, height, bytes) of each picture of an .ico file."""
    data = open(path, "rb").read()
    _, kind, count = struct.unpack("<HHH", data[:6])
    if kind != 1:
        raise SystemExit("%s is no icon" % path)
    pictures = []
    for i in range(count):
        width, height, _, _, _, _, size, _ = struct.unpack("<BBBBHHII", data[6 + 16 * i:22 + 16 * i])
        pictures.append((width or 256, height or 256, size))
    return pictures


def imports_of(path):
    """The DLLs a program or library imports, or a text saying why they cannot be read."""
    headers = subprocess.run([tool("objdump"), "-p", path], capture_output=True, text=True)
    if headers.returncode != 0:
        return "%s: objdump cannot read it: %s" % (path, headers.stderr.strip()), ""
    return re.findall(r"^\s*DLL Name: (\S+)$", headers.stdout, re.M), headers.stdout


def library_problems(library):
    imports, _ = imports_of(library)
    if isinstance(imports, str):
        return [imports]
    return ["%s: imports %s, which is not Windows' own" % (library, dll) for dll in imports
            if dll.lower() not in SYSTEM_DLLS]


def resource_entries(data):
    """(type, name, bytes) of each resource of a .res file, types and names
    as numbers or texts. Every length is checked against the bytes there are."""
    def name_at(at):
        if data[at:at + 2] == b"\xff\xff":
            return struct.unpack_from("<H", data, at + 2)[0], at + 4
        end = at
        while data[end:end + 2] not in (b"\0\0", b""):
            end += 2
        return data[at:end].decode("utf-16-le", "replace"), end + 2
    entries, at = [], 0
    while at + 8 <= len(data):
        size, header = struct.unpack_from("<II", data, at)
        if header < 16 or at + header + size > len(data):
            raise ValueError("a resource header at byte %d runs past the end" % at)
        kind, after = name_at(at + 8)
        name, _ = name_at(after)
        entries.append((kind, name, data[at + header:at + header + size]))
        at += header + size
        at += -at % 4
    return entries


def first_awareness_known(text):
    """The dpiAwareness that Windows takes from a list: the first value it knows."""
    values = [v.strip().lower() for v in text.split(",")]
    return next((v for v in values if v in DPI_AWARENESSES), None)


def manifest_problems(text):
    """What keeps an application manifest from declaring per-monitor DPI
    awareness (version 2, and true/pm for older Windows) and Windows 10/11."""
    try:
        root = ElementTree.fromstring(text)
    except ElementTree.ParseError as error:
        return ["its manifest is no XML: %s" % error]
    problems = []
    awareness = [e.text or "" for e in root.iter(SETTINGS_2016 + "dpiAwareness")]
    if not any(first_awareness_known(a) == "permonitorv2" for a in awareness):
        problems.append("its manifest declares no dpiAwareness PerMonitorV2 (found %s)" % awareness)
    aware = [(e.text or "").strip().lower() for e in root.iter(SETTINGS_2005 + "dpiAware")]
    if "true/pm" not in aware:
        problems.append("its manifest declares no dpiAware true/pm (found %s)" % aware)
    systems = [e.get("Id", "").lower() for e in root.iter(COMPATIBILITY + "supportedOS")]
    if WINDOWS_10 not in systems:
        problems.append("its manifest names no supportedOS Windows 10/11 %s (found %s)" % (WINDOWS_10, systems))
    return problems


def program_manifest(program):
    """The program's application manifest as text, or a problem saying why there is none."""
    with tempfile.TemporaryDirectory() as scratch:
        res = os.path.join(scratch, "resources.res")
        made = subprocess.run([tool("windres"), "-i", program, "-O", "res", "-o", res], capture_output=True,
                              text=True)
        if made.returncode != 0:
            if "no resource section" in made.stderr:
                return None, "carries no application manifest (resource type 24, id 1): no resources at all"
            return None, "windres cannot read its resources: %s" % made.stderr.strip()
        with open(res, "rb") as f:
            data = f.read()
    try:
        entries = resource_entries(data)
    except (ValueError, struct.error) as error:
        return None, "its resources cannot be read: %s" % error
    manifests = [body for kind, name, body in entries if kind == RT_MANIFEST and name == 1]
    if not manifests:
        return None, "carries no application manifest (resource type 24, id 1)"
    return manifests[0].decode("utf-8", "replace"), None


def link_time(path):
    """The TimeDateStamp of a PE file's COFF header."""
    with open(path, "rb") as f:
        data = f.read(4096)
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise SystemExit("%s is no PE file" % path)
    return struct.unpack_from("<I", data, pe + 8)[0]


def shipped_problems(path):
    """What a program or DLL handed to players must not carry."""
    sections = subprocess.run([tool("objdump"), "-h", path], capture_output=True, text=True)
    if sections.returncode != 0:
        return ["%s: objdump cannot read it: %s" % (path, sections.stderr.strip())]
    problems = []
    debug = re.findall(r"^\s*\d+\s+(\.debug_\S*)", sections.stdout, re.M)
    if debug:
        problems.append("%s: carries %d debugging sections (%s), not stripped" % (path, len(debug), " ".join(debug)))
    stamp = link_time(path)
    if stamp != 0:
        problems.append("%s: its header holds the link time %d (link with --no-insert-timestamp)" % (path, stamp))
    return problems


def problems_of(program, icon, version):
    name = os.path.splitext(os.path.basename(program))[0]
    imports, headers = imports_of(program)
    if isinstance(imports, str):
        return [imports]
    problems = []
    subsystem = re.search(r"^Subsystem\s+\S+\s+\((.*)\)$", headers, re.M)
    if not subsystem or subsystem.group(1) != "Windows GUI":
        problems.append("%s: not a GUI program (subsystem %s)" % (program, subsystem and subsystem.group(1)))
    if not any(dll.lower() in OWN_DLLS for dll in imports):
        problems.append("%s: does not import SDL2.dll (imports %s)" % (program, imports))
    for dll in imports:
        if dll.lower() not in SYSTEM_DLLS | OWN_DLLS:
            problems.append("%s: imports %s, which is neither SDL2.dll nor Windows' own" % (program, dll))

    manifest, missing = program_manifest(program)
    problems += ["%s: %s" % (program, p) for p in ([missing] if missing else manifest_problems(manifest))]
    resources = subprocess.run([tool("windres"), "-i", program, "-O", "rc"], capture_output=True, text=True)
    if resources.returncode != 0:
        return problems + ["%s: windres cannot read its resources: %s" % (program, resources.stderr.strip())]
    group = re.search(r"RT_GROUP_ICON \*/\nBEGIN\n(.*?)\nEND", resources.stdout, re.S)
    found = []
    if group:
        for element in re.finditer(r'"\\(\d{3})\\(\d{3})\\000\\000", 1, 32, 0x([0-9a-f]+)L', group.group(1)):
            width, height, size = int(element.group(1), 8), int(element.group(2), 8), int(element.group(3), 16)
            found.append((width or 256, height or 256, size))
    if found != icon_pictures(icon):
        problems.append("%s: its icon holds %s, not the pictures of %s, %s" % (program, found, icon,
                                                                               icon_pictures(icon)))
    want = {"OriginalFilename": name + ".exe", "InternalName": name, "ProductName": "ZARNO",
            "FileVersion": version, "ProductVersion": version}
    values = dict(re.findall(r'VALUE "(\w+)", "([^"]*)"', resources.stdout))
    for key, value in want.items():
        if values.get(key) != value:
            problems.append("%s: version information %s is %r, not %r" % (program, key, values.get(key), value))
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--icon")
    parser.add_argument("--version")
    parser.add_argument("--library", action="append", default=[])
    parser.add_argument("programs", nargs="*")
    args = parser.parse_args()
    if args.programs and not (args.icon and args.version):
        parser.error("a program is checked against --icon and --version")
    problems = [p for program in args.programs for p in problems_of(program, args.icon, args.version)]
    problems += [p for library in args.library for p in library_problems(library)]
    for problem in problems:
        print(problem)
    if not problems:
        print("only SDL2.dll and Windows' own DLLs imported; GUI programs with icon, version and a manifest "
              "aware of each monitor's DPI: %s" %
              " ".join(args.programs + args.library))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
