#!/usr/bin/env python3
"""Packs one folder into a zip or a .tar.gz that comes out the same, byte for
byte, from the same files: entries in sorted order, every one dated
SOURCE_DATE_EPOCH (2000-01-01 when it is not set), owned by root, with mode
0755 for folders and programs and 0644 for everything else, and no name or
time in the gzip header.

    pack_folder.py OUT.zip|OUT.tar.gz PARENT NAME

packs PARENT/NAME as NAME/... (the folder a player unpacks).
"""

import gzip
import io
import os
import stat
import sys
import tarfile
import time
import zipfile

FALLBACK_EPOCH = 946684800  # 2000-01-01 00:00:00 UTC


def entries(parent, name):
    """(path in the archive, path on disk) of the folder and all it holds, sorted."""
    found = [(name, os.path.join(parent, name))]
    for folder, dirs, files in os.walk(os.path.join(parent, name)):
        for entry in dirs + files:
            disk = os.path.join(folder, entry)
            found.append((os.path.relpath(disk, parent).replace(os.sep, "/"), disk))
    return sorted(found)


def mode_of(disk):
    st = os.lstat(disk)
    if stat.S_ISLNK(st.st_mode):
        raise SystemExit("%s is a symbolic link: not packed" % disk)
    return 0o755 if stat.S_ISDIR(st.st_mode) or st.st_mode & stat.S_IXUSR else 0o644


def write_zip(out, items, epoch):
    # A zip's times are local, in two-second steps, and no earlier than 1980.
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    with zipfile.ZipFile(out, "w") as archive:
        for name, disk in items:
            is_dir = os.path.isdir(disk)
            info = zipfile.ZipInfo(name + "/" if is_dir else name, stamp)
            info.create_system = 3  # Unix, so that the mode below is read
            info.external_attr = ((stat.S_IFDIR if is_dir else stat.S_IFREG) | mode_of(disk)) << 16
            if is_dir:
                info.external_attr |= 0x10  # the MS-DOS folder flag
                archive.writestr(info, b"")
            else:
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(disk, "rb") as f:
                    archive.writestr(info, f.read(), compresslevel=9)


def write_tar_gz(out, items, epoch):
    buffer = io.BytesIO()
    with tarfile.open(fileobj=buffer, mode="w", format=tarfile.PAX_FORMAT) as archive:
        for name, disk in items:
            info = archive.gettarinfo(disk, name)
            info.mtime = epoch
            info.mode = mode_of(disk)
            info.uid = info.gid = 0
            info.uname = info.gname = "root"
            info.pax_headers = {}
            if info.isfile():
                with open(disk, "rb") as f:
                    archive.addfile(info, f)
            else:
                archive.addfile(info)
    with open(out, "wb") as f, gzip.GzipFile(filename="", mode="wb", fileobj=f, mtime=0, compresslevel=9) as z:
        z.write(buffer.getvalue())


def main():
    if len(sys.argv) != 4 or not sys.argv[1].endswith((".zip", ".tar.gz")):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out, parent, name = sys.argv[1:4]
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", FALLBACK_EPOCH))
    if not os.path.isdir(os.path.join(parent, name)):
        print("no folder %s in %s" % (name, parent), file=sys.stderr)
        return 1
    items = entries(parent, name)
    partial = out + ".part"
    (write_zip if out.endswith(".zip") else write_tar_gz)(partial, items, epoch)
    os.replace(partial, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
